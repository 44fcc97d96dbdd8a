#pragma once
// The area around a seat: offers the seat as the player comes in and withdraws it as they go.
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "interactions/sitting_area.h"

class SeatZone : public eng::Behaviour<SeatZone> {
  public:
    eng::Ref<SittingArea> seat;

    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
};
