#pragma once
// The school's pause: the back key opens a popup (resume, settings, home) that stops game time
// as the settings panel does; a second press resumes. It stays shut while another popup, the
// settings panel or a scene change has the game (GameManager's ForUI) or time is already
// stopped (a mission's end, an ad).
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

class PauseMenu : public eng::Behaviour<PauseMenu> {
  public:
    eng::Ref<eng::GameObject> PausePopup;

    bool paused() const { return paused_; }

    void start() override;
    void update() override;

    void Pause();
    void Resume();
    /// Leaves the pause for the settings panel, which stops time itself until it closes.
    void OpenSettings();
    void Home();

    static void reflect(eng::Reflect<PauseMenu>& r);

  private:
    void close();
    bool paused_ = false;
};
