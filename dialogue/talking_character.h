#pragma once
// A mission giver on a mission's starting point: guides the player to itself until its
// conversation starts, then runs the conversation on the panel with camera swings and
// talking animations, and hands its mission to the mission manager at the end.
#include <string>
#include <vector>

#include "engine/runtime/event.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/media.h"
#include "engine/runtime/object.h"
#include "engine/runtime/routine.h"

class TalkingCharacter : public eng::Behaviour<TalkingCharacter> {
  public:
    std::vector<std::string> AIDailogues;      ///< the giver's lines, one per exchange
    std::vector<std::string> PlayerDailogues;  ///< the player's replies, same index
    int missionStartingPosition = 0;           ///< environment the giver stands in
    int selectedMission = 0;                   ///< mission started when the talk ends
    eng::Ref<eng::GameObject> Talking;         ///< the giver's model (its animator talks)
    std::string CharacterImage;                ///< the giver's portrait (sprite name)
    /// Where the player stands to talk; also the marker's target.
    eng::Ref<eng::GameObject> CharacterStandingPoint;
    /// The giver's conversation camera, a child of the giver; inactive outside a talk.
    eng::Ref<eng::Camera> CutSceneCamera;
    float cameraSpeed = 0;  ///< seconds each camera swing lasts

    /// Guides the player to the giver, unless the conversation has started.
    void CheckCurrentMission();
    /// Takes over screen and camera and starts the conversation.
    void startConversation();
    /// Puts the next line on the panel, or ends the conversation.
    void checkForConversation();
    /// Kept for scene data; does nothing.
    void missionCompleted();
    /// Swings the camera to the giver and types its line.
    void setAICharacter();
    /// Swings the camera to the player and types the reply.
    void setPlayerCharacter();
    /// A line has been typed out: both speakers leave their talking states.
    void completedConversation();

    bool conversationStarted() const { return missionAccepted; }
    int exchange() const { return count; }

    static void reflect(eng::Reflect<TalkingCharacter>& r);

  private:
    eng::Routine waitForCharacterSet();
    void missing(const char* field) const;

    int count = 0;
    bool AICharacter = false;
    bool PlayerCharacter = false;
    bool missionAccepted = false;
    // This conversation's listeners on the panel; a new conversation replaces them.
    eng::Connection nextPress_, textCompletion_;
};
