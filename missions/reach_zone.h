#pragma once
// A place a step asks the player to reach: arriving completes the step handler beside it.
#include "engine/runtime/object.h"

class ReachZone : public eng::Behaviour<ReachZone> {
  public:
    void onTriggerEnter(eng::Collider& other) override;
};
