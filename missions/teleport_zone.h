#pragma once
// The school's doorways between environments: the player walking in takes the teleport beside
// it (the overlay, then the move half a second later), and a step whose target it is completes.
// The overlay hides itself a moment after the move.
#include "engine/runtime/object.h"

class TeleportZone : public eng::Behaviour<TeleportZone> {
  public:
    void onTriggerEnter(eng::Collider& other) override;
};

/// The in-scene loading overlay: hides itself `hideAfter` seconds of game time after it is
/// shown, so it covers the teleport's move.
class TeleportOverlay : public eng::Behaviour<TeleportOverlay> {
  public:
    float hideAfter = 1;
    void onEnable() override;
    void Hide();
    static void reflect(eng::Reflect<TeleportOverlay>& r);
};
