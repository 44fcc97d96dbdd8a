/*
 * Toggles between Pause and Resume on the back key, with paused_ recording that this popup holds
 * the pause. Pause takes ForUI and stops time together; every way out goes through close, which
 * returns ForUI but leaves the time scale to its caller.
 */
#include "frontend/pause_menu.h"

#include "audio/settings.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

void PauseMenu::start() {
    paused_ = false;
    if (auto* p = PausePopup.get()) p->setActive(false);
}

void PauseMenu::update() {
    if (!eng::rt().input().backPressed()) return;
    if (paused_)
        Resume();
    else
        Pause();
}

void PauseMenu::Pause() {
    GameManager& gm = GameManager::Instance();
    if (paused_ || gm.ForUI || eng::rt().time().timeScale == 0) return;
    paused_ = true;
    gm.ForUI = true;
    eng::rt().setTimeScale(0);
    if (auto* p = PausePopup.get()) p->setActive(true);
    eng::log::info("Game paused");
}

void PauseMenu::close() {
    paused_ = false;
    GameManager::Instance().ForUI = false;
    if (auto* p = PausePopup.get()) p->setActive(false);
}

void PauseMenu::Resume() {
    // Without this check, a call while not paused would restart time that something else had
    // stopped.
    if (!paused_) return;
    close();
    eng::rt().setTimeScale(1);
    eng::log::info("Game resumed");
}

void PauseMenu::OpenSettings() {
    if (!paused_) return;
    close();
    if (Settings* s = Settings::instance.get()) s->settingPanelOpen();
}

void PauseMenu::Home() {
    if (!paused_) return;
    close();
    // With no level manager nothing leaves the scene, so time restarts here; otherwise the game
    // would stay frozen behind a closed popup.
    if (LevelManager* lm = LevelManager::instance.get())
        lm->HomeButton();
    else
        eng::rt().setTimeScale(1);
}

void PauseMenu::reflect(eng::Reflect<PauseMenu>& r) {
    r.op("Pause", &PauseMenu::Pause);
    r.op("Resume", &PauseMenu::Resume);
    r.op("OpenSettings", &PauseMenu::OpenSettings);
    r.op("Home", &PauseMenu::Home);
}
