#pragma once
// Turns trigger contacts of a tagged collider into wired events, so scene data can react to a
// character walking into an area (show a start button) or an object arriving (a plane at its
// target).
#include <string>

#include "engine/runtime/event.h"
#include "engine/runtime/object.h"

class TriggerRelay : public eng::Behaviour<TriggerRelay> {
  public:
    std::string otherTag = "Player";  ///< the tag of the colliders it reports
    eng::Event<> onEnter;
    eng::Event<> onExit;

    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    static void reflect(eng::Reflect<TriggerRelay>& r);
};
