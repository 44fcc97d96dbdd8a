#pragma once
// The spot in front of a mission giver: stepping on it starts the conversation.
#include "dialogue/talking_character.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"

class TalkZone : public eng::Behaviour<TalkZone> {
  public:
    eng::Ref<TalkingCharacter> giver;

    void onTriggerEnter(eng::Collider& other) override;
};
