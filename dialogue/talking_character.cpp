/*
 * Runs a mission giver's conversation, from guiding the player there to handing over the mission.
 * startConversation freezes the player and subscribes to the talking panel's events, then
 * waitForCharacterSet switches cameras and calls checkForConversation. That method is the state
 * machine: each next press calls it again, and it plays the giver's line, then the player's reply,
 * until the lines run out. The state lives in count, AICharacter and PlayerCharacter, and the two
 * flags are raised by the camera tweens' completion callbacks.
 */
#include "dialogue/talking_character.h"

#include <cstddef>

#include "audio/settings.h"
#include "core/level_manager.h"
#include "core/scene_fault.h"
#include "dialogue/talking_handler.h"
#include "engine/runtime/runtime.h"
#include "missions/location_marker.h"
#include "thirdperson/input.h"

namespace {

// The talking states, by the number drawn from 0 to 4.
constexpr const char* kTalkingStates[] = {"Talking1", "Talking2", "Arguing", "Dissappointed",
                                          "Yelling"};

// Camera poses in the giver's local space: facing the giver, then facing the player.
constexpr eng::Vec3 kGiverCameraPosition{0.711f, 1.879f, 1.85f};
constexpr eng::Vec3 kGiverCameraAngles{18.056f, -153.243f, 0};
constexpr eng::Vec3 kPlayerCameraPosition{1.18f, 1.856f, -0.5f};
constexpr eng::Vec3 kPlayerCameraAngles{17.637f, -43, 0.35f};

// Which PositionForMission entry leads from the player's environment to the giver's; -1 for
// none (same environment, or a pair the school does not have).
int pointerToGiver(int giverArea, int playerArea) {
    static constexpr int table[3][3] = {
        {-1, 0, 3},  // giver in 0, player in 0 / 1 / 2
        {1, -1, 3},  // giver in 1
        {1, 2, -1},  // giver in 2
    };
    // Checked before the table is read. An environment beyond 2 gets no pointer; giver in 2 with
    // the player in 0 gives entry 1.
    if (giverArea < 0 || giverArea > 2 || playerArea < 0 || playerArea > 2) return -1;
    return table[giverArea][playerArea];
}

// Prefers an Animator on the object itself to one below it. A null object gives null, so callers
// can pass an unchecked reference.
eng::Animator* animatorOf(eng::GameObject* o) {
    if (!o) return nullptr;
    if (auto* a = o->getComponent<eng::Animator>()) return a;
    return o->getComponentInChildren<eng::Animator>(true);
}

}  // namespace

void TalkingCharacter::missing(const char* field) const {
    reportSceneFault(*this, field, "is not set", "conversation step");
}

namespace {

// Reports an unset instance once and returns null, so callers only have to skip the part that
// needs it.
LevelManager* director(const TalkingCharacter& who, const char* operation) {
    if (LevelManager* lm = LevelManager::instance.get()) return lm;
    reportSceneFault(who, "LevelManager.instance", "is not set", operation);
    return nullptr;
}

TalkingHandler* panel(const TalkingCharacter& who, const char* operation) {
    if (TalkingHandler* th = TalkingHandler::instance.get()) return th;
    reportSceneFault(who, "TalkingHandler.instance", "is not set", operation);
    return nullptr;
}

// Locks the settings button while the conversation runs. checkForConversation releases it at the
// end, so each lock relies on the conversation reaching its last line.
void setSettingsButtonInteractable(const TalkingCharacter& who, bool interactable) {
    Settings* s = Settings::instance.get();
    if (!s) {
        reportSceneFault(who, "Settings.instance", "is not set", "settings button lock");
        return;
    }
    if (eng::Button* b = s->SettingOpenButton.get())
        b->interactable = interactable;
    else
        reportSceneFault(*s, "SettingOpenButton", "is not set", "settings button lock");
}

// The player's input component, on the player or below it.
ThirdPersonInput* playerInput(LevelManager& lm) {
    eng::GameObject* p = lm.Player.get();
    if (!p) return nullptr;
    if (auto* in = p->getComponent<ThirdPersonInput>()) return in;
    return p->getComponentInChildren<ThirdPersonInput>(true);
}

}  // namespace

// Guides the player to this giver until the conversation has begun; after that missionAccepted
// makes it return at once, so the marker is not switched back on.
void TalkingCharacter::CheckCurrentMission() {
    if (missionAccepted) return;
    LevelManager* lm = director(*this, "CheckCurrentMission");
    if (!lm) return;
    // All pointers go off first, because an earlier call may have lit a different one for another
    // environment. At most one is lit below.
    for (std::size_t i = 0; i < lm->PositionForMission.size(); ++i) {
        if (eng::GameObject* o = lm->PositionForMission[i].get())
            o->setActive(false);
        else
            reportSceneFault(*lm, indexedField("PositionForMission", i), "is not set",
                             "pointer switch-off");
    }
    // In the giver's own environment no pointer is needed, and the location marker alone leads the
    // way.
    if (missionStartingPosition != lm->currentArea) {
        const int p = pointerToGiver(missionStartingPosition, lm->currentArea);
        if (p >= 0) {
            const auto i = static_cast<std::size_t>(p);
            if (i >= lm->PositionForMission.size())
                reportSceneFault(*lm, indexedField("PositionForMission", i), "is outside the array",
                                 "lighting the pointer");
            else if (eng::GameObject* o = lm->PositionForMission[i].get())
                o->setActive(true);
        }
    }
    LocationMarker* marker = lm->locationMarker.get();
    if (!marker) {
        reportSceneFault(*lm, "locationMarker", "is not set", "guidance to the giver");
        return;
    }
    marker->SetTarget(CharacterStandingPoint.get(), missionStartingPosition);
}

// Resets count and sets missionAccepted, then needs both the director and the panel to go on. The
// first line comes 1.5 s later, plus the camera move, through waitForCharacterSet.
void TalkingCharacter::startConversation() {
    count = 0;
    missionAccepted = true;
    LevelManager* lm = director(*this, "startConversation");
    TalkingHandler* th = panel(*this, "startConversation");
    if (!lm || !th) return;
    if (LocationMarker* marker = lm->locationMarker.get())
        marker->workingDone();
    else
        reportSceneFault(*lm, "locationMarker", "is not set", "switching the marker off");

    // The listeners hold a Ref instead of this, so an event that fires after the giver is
    // destroyed does nothing.
    eng::Ref<TalkingCharacter> self(this);
    nextPress_ = th->NextButtonPressEvent.addListener([self] {
        if (TalkingCharacter* t = self.get()) t->checkForConversation();
    });
    textCompletion_ = th->TextCompletionEvent.addListener([self] {
        if (TalkingCharacter* t = self.get()) t->completedConversation();
    });
    setActiveChecked(*th, th->MainUI, "MainUI", false, "startConversation");

    if (ThirdPersonInput* in = playerInput(*lm))
        in->setEnabled(false);
    else
        reportSceneFault(*lm, "Player (ThirdPersonInput)", "is not set", "input switch-off");
    // With the input component switched off, the walking value is zeroed by hand so that the
    // animator does not keep the last one.
    if (eng::Animator* a = animatorOf(lm->Player.get())) a->setFloat("InputMagnitude", 0);

    setActiveChecked(*lm, lm->MiniMapObject, "MiniMapObject", false, "startConversation");
    th->setConversationMain();
    startCoroutine(waitForCharacterSet());
}

// Gives the panel 1 s before the cameras switch, then moves the player to the standing point half
// a second later, when the cutscene camera has taken over.
eng::Routine TalkingCharacter::waitForCharacterSet() {
    co_await eng::WaitForSeconds(1.0);
    LevelManager* lm = director(*this, "waitForCharacterSet");
    if (lm) setActiveChecked(*lm, lm->PlayerCamera, "PlayerCamera", false, "camera switch");
    if (eng::Camera* cam = CutSceneCamera.get())
        cam->gameObject().setActive(true);
    else
        missing("CutSceneCamera");
    co_await eng::WaitForSeconds(0.5);
    // Looked up again, because the director may have gone during the wait.
    lm = director(*this, "waitForCharacterSet");
    eng::GameObject* stand = CharacterStandingPoint.get();
    if (!stand)
        missing("CharacterStandingPoint");
    else if (lm && lm->Player)
        lm->Player->transform().setPositionAndRotation(stand->transform().position(),
                                                       stand->transform().rotation());
    else if (lm)
        reportSceneFault(*lm, "Player", "is not set", "placing the player");
    setSettingsButtonInteractable(*this, false);
    checkForConversation();
}

// Advances the conversation by one line. With two giver lines, calls 1 and 2 play pair 0; call 3
// finds both flags set, moves count to 1 and plays the giver's second line in the same call; call
// 4 plays the reply; call 5 moves count to 2 and ends the conversation. An empty AIDailogues ends
// it on the first call.
void TalkingCharacter::checkForConversation() {
    while (static_cast<std::size_t>(count) < AIDailogues.size()) {
        if (!AICharacter) {
            setAICharacter();
            return;
        }
        if (!PlayerCharacter) {
            setPlayerCharacter();
            return;
        }
        // Both halves of this pair are spoken, so the flags are cleared for the next one. Looping
        // instead of returning keeps the press from being spent without a new line.
        ++count;
        AICharacter = false;
        PlayerCharacter = false;
    }
    setSettingsButtonInteractable(*this, true);
    TalkingHandler* th = panel(*this, "ending the conversation");
    LevelManager* lm = director(*this, "ending the conversation");
    if (th) {
        setActiveChecked(*th, th->MainUI, "MainUI", true, "ending the conversation");
        // Drops every listener of the next button, not just this giver's, so later presses cannot
        // run the ending again.
        th->NextButtonPressEvent.removeAllListeners();
    }
    if (lm) {
        if (ThirdPersonInput* in = playerInput(*lm))
            in->setEnabled(true);
        else
            reportSceneFault(*lm, "Player (ThirdPersonInput)", "is not set", "input switch-on");
        setActiveChecked(*lm, lm->PlayerCamera, "PlayerCamera", true, "ending the conversation");
        setActiveChecked(*lm, lm->MiniMapObject, "MiniMapObject", true, "ending the conversation");
    }
    if (eng::Camera* cam = CutSceneCamera.get())
        cam->gameObject().setActive(false);
    else
        missing("CutSceneCamera");
    // Comes last, so that the mission is handed over with the player's input, camera and minimap
    // already restored.
    if (th) th->completedConversation(selectedMission);
}

void TalkingCharacter::missionCompleted() {}

// Moves the camera to face the giver and speaks line count once it arrives. Move and rotation
// share cameraSpeed, and only the rotation carries the callback, so the line is started once per
// move.
void TalkingCharacter::setAICharacter() {
    eng::Camera* cam = CutSceneCamera.get();
    if (!cam) {
        missing("CutSceneCamera");
        return;
    }
    eng::TweenSystem& tw = gameObject().runtime().tweens();
    tw.localMove(cam->gameObject(), kGiverCameraPosition, cameraSpeed);
    eng::Ref<TalkingCharacter> self(this);
    tw.localRotate(cam->gameObject(), kGiverCameraAngles, cameraSpeed).onComplete([self] {
        TalkingCharacter* t = self.get();
        if (!t) return;
        if (eng::Animator* a = animatorOf(t->Talking.get())) {
            // completedConversation leaves this true after the previous line, so it is cleared
            // before a new talking state plays.
            a->setBool("TalkingComplete", false);
            // The draw must stay within the five entries of kTalkingStates; a longer or shorter
            // list needs the bound changed here and in setPlayerCharacter.
            a->play(kTalkingStates[t->gameObject().runtime().random().range(0, 5)]);
        } else {
            t->missing("Talking (Animator)");
        }
        TalkingHandler* th = panel(*t, "the giver's line");
        if (!th) return;
        if (eng::Image* portrait = th->ConversationImage.get())
            portrait->sprite = t->CharacterImage;
        else
            reportSceneFault(*th, "ConversationImage", "is not set", "the giver's portrait");
        const auto i = static_cast<std::size_t>(t->count);
        // checkForConversation keeps count in range, but this method is also registered as an
        // operation and can be called without that check.
        if (i < t->AIDailogues.size()) {
            th->setConversationText(t->AIDailogues[i]);
        } else {
            reportSceneFault(*t, indexedField("AIDailogues", i), "is outside the array",
                             "the giver's line");
            th->setConversationText("");
        }
        // Raised only after the line has been handed to the panel; it tells checkForConversation
        // to play the player's reply next.
        t->AICharacter = true;
    });
}

// The reply half of a pair, built like setAICharacter: the camera turns to the player, and the
// callback speaks the reply at the same index and raises PlayerCharacter.
void TalkingCharacter::setPlayerCharacter() {
    eng::Camera* cam = CutSceneCamera.get();
    if (!cam) {
        missing("CutSceneCamera");
        return;
    }
    eng::TweenSystem& tw = gameObject().runtime().tweens();
    tw.localMove(cam->gameObject(), kPlayerCameraPosition, cameraSpeed);
    eng::Ref<TalkingCharacter> self(this);
    tw.localRotate(cam->gameObject(), kPlayerCameraAngles, cameraSpeed).onComplete([self] {
        TalkingCharacter* t = self.get();
        if (!t) return;
        LevelManager* lm = director(*t, "the player's line");
        // A missing director was already reported by director(), so only a missing Animator is
        // reported below.
        if (eng::Animator* a = lm ? animatorOf(lm->Player.get()) : nullptr) {
            a->setBool("TalkingComplete", false);
            a->play(kTalkingStates[t->gameObject().runtime().random().range(0, 5)]);
        } else if (lm) {
            reportSceneFault(*lm, "Player (Animator)", "is not set", "the player's talking state");
        }
        TalkingHandler* th = panel(*t, "the player's line");
        if (!th) return;
        th->setConversationImagePlayer();
        const auto i = static_cast<std::size_t>(t->count);
        if (i < t->PlayerDailogues.size()) {
            th->setConversationText(t->PlayerDailogues[i]);
        } else {
            // An empty line keeps the next button coming, so the conversation can still end.
            reportSceneFault(*t, indexedField("PlayerDailogues", i), "is outside the array",
                             "the player's line");
            th->setConversationText("");
        }
        t->PlayerCharacter = true;
    });
}

// Runs when the panel reports the text complete. The same event serves both speakers, so both
// animators are told to stop talking, whichever of them had the line.
void TalkingCharacter::completedConversation() {
    if (eng::Animator* a = animatorOf(Talking.get()))
        a->setBool("TalkingComplete", true);
    else
        missing("Talking (Animator)");
    LevelManager* lm = director(*this, "completedConversation");
    if (eng::Animator* a = lm ? animatorOf(lm->Player.get()) : nullptr)
        a->setBool("TalkingComplete", true);
}

void TalkingCharacter::reflect(eng::Reflect<TalkingCharacter>& r) {
    r.op("CheckCurrentMission", &TalkingCharacter::CheckCurrentMission);
    r.op("startConversation", &TalkingCharacter::startConversation);
    r.op("checkForConversation", &TalkingCharacter::checkForConversation);
    r.op("missionCompleted", &TalkingCharacter::missionCompleted);
    r.op("setAICharacter", &TalkingCharacter::setAICharacter);
    r.op("setPlayerCharacter", &TalkingCharacter::setPlayerCharacter);
    r.op("completedConversation", &TalkingCharacter::completedConversation);
    r.field("AIDailogues", &TalkingCharacter::AIDailogues);
    // Each giver's line is answered by the player's line of the same index.
    r.field("PlayerDailogues", &TalkingCharacter::PlayerDailogues).rules.check =
        [](const void* self) -> std::string {
        // The pointer arrives as void and must first be cast back to the Component it was made
        // from; going straight to TalkingCharacter could give a wrong address.
        const auto& t =
            static_cast<const TalkingCharacter&>(*static_cast<const eng::Component*>(self));
        // Spare replies pass, since the conversation is bounded by AIDailogues and never reaches
        // them. Three lines with two replies give "has 2 replies for 3 lines of AIDailogues".
        if (t.PlayerDailogues.size() >= t.AIDailogues.size()) return {};
        return "has " + std::to_string(t.PlayerDailogues.size()) + " replies for " +
               std::to_string(t.AIDailogues.size()) + " lines of AIDailogues";
    };
    r.index("missionStartingPosition", &TalkingCharacter::missionStartingPosition,
            "LevelManager.Enviroments");
    r.field("count", &TalkingCharacter::count);
    r.field("AICharacter", &TalkingCharacter::AICharacter);
    r.field("PlayerCharacter", &TalkingCharacter::PlayerCharacter);
    r.index("selectedMission", &TalkingCharacter::selectedMission, "MissionManager.AllMission");
    r.required("Talking", &TalkingCharacter::Talking);
    r.field("CharacterImage", &TalkingCharacter::CharacterImage);
    r.required("CharacterStandingPoint", &TalkingCharacter::CharacterStandingPoint);
    r.required("CutSceneCamera", &TalkingCharacter::CutSceneCamera);
    r.field("cameraSpeed", &TalkingCharacter::cameraSpeed);
    r.field("missionAccepted", &TalkingCharacter::missionAccepted);
}
