#pragma once
// Shows or hides a HUD object from a wired event (the stand button while seated).
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"

class HudToggle : public eng::Behaviour<HudToggle> {
  public:
    eng::Ref<eng::GameObject> target;

    void Show();
    void Hide();

    static void reflect(eng::Reflect<HudToggle>& r);
};
