#pragma once
// Keeps the menu music object ("BgSoundMain") playing across scene changes.
#include "engine/runtime/object.h"

class BgSoundController : public eng::Behaviour<BgSoundController> {
  public:
    void awake() override;
};
