/*
 * Starts the giver's conversation for the player, unless one has started.
 */
#include "dialogue/talk_zone.h"

#include "engine/world/world.h"

void TalkZone::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().compareTag("Player") && giver && !giver->conversationStarted())
        giver->startConversation();
}
