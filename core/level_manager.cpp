/*
 * Runs a level from the placing of the player to its win or loss. Start-up reads the stored
 * mission number, picks the environment and spawn point, wires the popup buttons and schedules the
 * mission, at once or after the welcome popup closes. An outcome then plays its effects, sends its
 * event, opens a popup and stops time; the button or ad callback that ends the popup has to start
 * time again. Two flags keep a completion and a failure from overlapping. References that are not
 * set are mostly reported and skipped, so a partly filled scene still runs.
 */
#include "core/level_manager.h"

#include <string>

#include "audio/sound_manager.h"
#include "core/prefs_keys.h"
#include "core/scene_fault.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/runtime.h"
#include "frontend/loading.h"
#include "interactions/character_manager.h"
#include "missions/location_marker.h"
#include "missions/mission_manager.h"
#include "services/byte_brew_analytics.h"
#include "services/mob_ads_network.h"
#include "thirdperson/ai.h"
#include "thirdperson/camera.h"
#include "thirdperson/controller.h"

namespace {

// Read afresh at each use and not cached, since the stored number changes while the level is
// loaded: the mission manager advances it on completion.
int storedMission() {
    return eng::prefs().getInt(prefkey::Mission);
}

// The single instances of other modules. Outside the full game (a scene played on its own, a
// test) they may be absent: that is reported and the call skipped.
SoundManager* sound(const LevelManager& lm, const char* operation) {
    SoundManager* s = SoundManager::instance.get();
    if (!s) reportSceneFault(lm, "SoundManager.instance", "is empty", operation);
    return s;
}
MobAdsNetwork* ads(const LevelManager& lm, const char* operation) {
    MobAdsNetwork* a = MobAdsNetwork::instance.get();
    if (!a) reportSceneFault(lm, "MobAdsNetwork.instance", "is empty", operation);
    return a;
}
ByteBrewAnalytics* analytics(const LevelManager& lm, const char* operation) {
    ByteBrewAnalytics* a = ByteBrewAnalytics::instance.get();
    if (!a) reportSceneFault(lm, "ByteBrewAnalytics.instance", "is empty", operation);
    return a;
}
MissionManager* missions(const LevelManager& lm, const char* operation) {
    MissionManager* m = MissionManager::instance.get();
    if (!m) reportSceneFault(lm, "MissionManager.instance", "is empty", operation);
    return m;
}

// Ties a button's click to a member function. A button that is not set is reported and gives an
// empty connection, so the others are still wired.
eng::Connection listen(LevelManager& lm, const eng::Ref<eng::Button>& button, const char* field,
                       void (LevelManager::*op)()) {
    if (!button) {
        reportSceneFault(lm, field, "is not set", "wiring its click");
        return {};
    }
    // The listener holds a Ref and not the raw pointer, so a click that comes after the manager is
    // destroyed does nothing.
    eng::Ref<LevelManager> self(&lm);
    return button->onClick.addListener([self, op] {
        if (LevelManager* l = self.get()) (l->*op)();
    });
}

}  // namespace

// The first manager to wake becomes the instance. A later one destroys its own object and returns
// before it can overwrite the reference.
void LevelManager::awake() {
    if (instance) {
        eng::rt().destroy(gameObject());
        return;
    }
    instance = this;
}

void LevelManager::setActive(const ObjectRef& ref, const char* field, bool active,
                             const char* operation) {
    setActiveChecked(*this, ref, field, active, operation);
}

// Returns the entry, or null after reporting either a bad index or an empty slot. Callers need
// only test for null. The negative test comes first because the cast would turn -1 into a huge
// index.
eng::GameObject* LevelManager::listEntry(const ObjectList& list, const char* field, int index,
                                         const char* operation) const {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        reportSceneFault(*this, indexedField(field, static_cast<std::size_t>(index)),
                         "is outside the " + std::to_string(list.size()) + " entries", operation);
        return nullptr;
    }
    eng::GameObject* o = list[static_cast<std::size_t>(index)].get();
    if (!o)
        reportSceneFault(*this, indexedField(field, static_cast<std::size_t>(index)), "is not set",
                         operation);
    return o;
}

// Gives 0 without a mission manager, so a test such as `m < missionCount()` also proves that the
// manager is there.
int LevelManager::missionCount() const {
    MissionManager* m = MissionManager::instance.get();
    return m ? static_cast<int>(m->AllMission.size()) : 0;
}

// ---- Start-up ---------------------------------------------------------------------------------

void LevelManager::start() {
    // The banner, the placement and the wiring are independent steps: a module that is absent
    // costs its own step, not the rest of start-up.
    if (MobAdsNetwork* a = ads(*this, "ShowBanner")) a->ShowBanner();

    // Missions 0 and 1 start in environment 0 at spawn 0, mission 2 in environment 1 at spawn 4,
    // and mission 3 there at spawn 6. Later missions use environment 1 and a random one of those
    // two spawns.
    const int m = storedMission();
    if (m == 0 || m == 1) {
        setPlayerPosition(0, 0);
    } else if (m == 2) {
        setPlayerPosition(1, 4);
    } else if (m == 3) {
        setPlayerPosition(1, 6);
    } else {
        setPlayerPosition(1, eng::rt().random().range(0, 2) == 1 ? 6 : 4);
    }

    // From mission 4 on the listed enemies attack on sight. An entry that is empty or has no
    // AIController is reported and the loop goes on to the next.
    if (storedMission() > 3) {
        for (std::size_t i = 0; i < Enemies.size(); ++i) {
            eng::GameObject* e = Enemies[i].get();
            AIController* ai = e ? e->getComponent<AIController>() : nullptr;
            if (!ai) {
                reportSceneFault(*this, indexedField("Enemies", i),
                                 e ? "has no AIController" : "is not set", "making it aggressive");
                continue;
            }
            ai->setAggressiveAtFirstSight(true);
        }
    }

    // The connections are kept in clicks_. Restarting after a failure uses NextDayCalled, the same
    // operation that continuing after a completion ends in.
    clicks_.push_back(listen(*this, MissionCompleteButton, "MissionCompleteButton",
                             &LevelManager::ContinueMissionComplete));
    clicks_.push_back(
        listen(*this, MissionFailHomeButton, "MissionFailHomeButton", &LevelManager::HomeButton));
    clicks_.push_back(listen(*this, MissionFailReviveButton, "MissionFailReviveButton",
                             &LevelManager::ContinueMissionFail));
    clicks_.push_back(listen(*this, MissionFailRestartButton, "MissionFailRestartButton",
                             &LevelManager::NextDayCalled));

    // The key is nonzero once the welcome popup has been closed. Then the mission is scheduled
    // here; otherwise welcomePopupClose schedules it, so start-up never does so behind the open
    // popup.
    if (eng::prefs().getInt(prefkey::startingpopup) != 0) {
        setActive(WelcomePopup, "WelcomePopup", false, "start-up");
        invoke("MissionHandling", 5);
    } else {
        setActive(WelcomePopup, "WelcomePopup", true, "start-up");
    }

    // Mission 0 is the first one. MissionFailed makes the same test for its message, and the two
    // must agree or the text would offer a button that is hidden.
    if (storedMission() == 0) {
        // The first mission has no revive: the popup says so instead of a greyed button.
        if (MissionFailReviveButton) {
            MissionFailReviveButton->interactable = false;
            MissionFailReviveButton->gameObject().setActive(false);
        } else
            reportSceneFault(*this, "MissionFailReviveButton", "is not set",
                             "turning off the first mission's revive");
    }

    // Delayed calls are given by name, so this string must match the one registered in reflect.
    invoke("forDefenceButton", 0.2f);
    if (ByteBrewAnalytics* a = analytics(*this, "LevelStarted"))
        a->LevelStarted(std::to_string(storedMission()));
}

// Switches off the Image alone; the button's object stays active.
void LevelManager::forDefenceButton() {
    eng::GameObject* d = defenseButton.get();
    eng::Image* img = d ? d->getComponent<eng::Image>() : nullptr;
    if (!img) {
        reportSceneFault(*this, "defenseButton", d ? "has no Image" : "is not set",
                         "forDefenceButton");
        return;
    }
    img->setEnabled(false);
}

// Stores that the popup has been seen before hiding it, so the next start goes straight to the
// mission, and schedules the mission that start held back.
void LevelManager::welcomePopupClose() {
    if (SoundManager* s = sound(*this, "welcomePopupClose")) s->PlayNormalTap();
    eng::prefs().setInt(prefkey::startingpopup, 1);
    setActive(WelcomePopup, "WelcomePopup", false, "welcomePopupClose");
    invoke("MissionHandling", 5);
}

// Begins the stored mission, or shows the end of the game when none is left. With 10 missions the
// valid numbers are 0 to 9, and a stored 10 opens GameCompletedUI.
void LevelManager::MissionHandling() {
    const int m = storedMission();
    MissionManager* mm = missions(*this, "MissionHandling");
    if (!mm) return;
    if (m >= static_cast<int>(mm->AllMission.size())) {
        setActive(GameCompletedUI, "GameCompletedUI", true, "MissionHandling");
        return;
    }
    setActive(newMissionText, "newMissionText", true, "MissionHandling");
    mm->EnableMission(m);
    // Hides the new-mission text again after 5 seconds.
    invoke("disableText", 5);
}

void LevelManager::disableText() {
    setActive(newMissionText, "newMissionText", false, "disableText");
}

// Moves the player to a spawn point and leaves one environment active. Both indices are checked
// before anything changes, so a bad one leaves the level as it was.
void LevelManager::setPlayerPosition(int environment, int position) {
    eng::GameObject* env = listEntry(Enviroments, "Enviroments", environment, "setPlayerPosition");
    eng::GameObject* spawn =
        listEntry(PlayerPosition, "PlayerPosition", position, "setPlayerPosition");
    if (!env || !spawn) return;
    // Written before the marker and the map are refreshed, so that either finds the new area if it
    // looks here.
    currentArea = environment;
    if (LocationMarker* lm = locationMarker.get())
        lm->CheckCurrentTarget();
    else
        reportSceneFault(*this, "locationMarker", "is not set", "re-selecting its target");
    const int m = storedMission();
    // The instance can be used without a test, because missionCount is 0 when it is absent. The
    // check also skips the map once every mission is done.
    if (m < missionCount()) MissionManager::instance->checkForMap(m);
    env->setActive(true);
    if (eng::GameObject* p = Player.get()) {
        // Detached first: a player still parented to an environment would be switched off with it
        // in the loop below.
        p->transform().setParent(nullptr);
        p->transform().setPosition(spawn->transform().position());
        p->transform().setRotation(spawn->transform().rotation());
    } else {
        reportSceneFault(*this, "Player", "is not set", "placing the player");
    }
    // The old environments go off last, when the new one is active and the player is already
    // placed. Empty slots are passed over without a report.
    for (std::size_t i = 0; i < Enviroments.size(); ++i)
        if (static_cast<int>(i) != environment && Enviroments[i]) Enviroments[i]->setActive(false);
}

// Shows one tool by its index in two parallel lists, the object and its UI mark, then sets the
// objects and the flag that depend on it. Index 2, for example, shows entry 2 of both lists, turns
// the slingshot on and the other three off, and sets the weapon flag.
void LevelManager::SelectedMode(int index) {
    if (SoundManager* s = sound(*this, "SelectedMode")) s->PlayNormalTap();
    for (auto* list : {&SelectedObject, &SelectedObjectUI}) {
        // Everything is turned off before one entry is turned on, so the former choice need not be
        // remembered. With a bad index the whole list stays off and the report follows.
        for (const auto& o : *list)
            if (o) o->setActive(false);
        if (index >= 0 && static_cast<std::size_t>(index) < list->size() &&
            (*list)[static_cast<std::size_t>(index)])
            (*list)[static_cast<std::size_t>(index)]->setActive(true);
        else
            reportSceneFault(
                *this,
                indexedField(list == &SelectedObject ? "SelectedObject" : "SelectedObjectUI",
                             static_cast<std::size_t>(index)),
                "is missing", "showing the selected tool");
    }
    // Each object compares with its own index, so index 0 turns all four off.
    setActive(BallonObject, "BallonObject", index == 1, "SelectedMode");
    setActive(slingshotObject, "slingshotObject", index == 2, "SelectedMode");
    setActive(InkObject, "InkObject", index == 3, "SelectedMode");
    setActive(BatObject, "BatObject", index == 4, "SelectedMode");
    // Indices 0, 1 and 3 do not count as weapons; any other does, so the slingshot at 2 and the
    // bat at 4 set the flag. A new tool that is no weapon has to be added to this list.
    const bool weapon = !(index == 0 || index == 1 || index == 3);
    if (CharacterManager* cm = CharacterManager::instance.get())
        cm->isHoldingWeapon = weapon;
    else
        reportSceneFault(*this, "CharacterManager.instance", "is empty", "setting the weapon flag");
}

// Clears the controls off the screen for the mini-game; LockerMiniGameEnded must follow, or the
// player is left without a joystick.
void LevelManager::LockerMiniGameStarted() {
    setActive(Joystick, "Joystick", false, "LockerMiniGameStarted");
    setActive(MovementButtons, "MovementButtons", false, "LockerMiniGameStarted");
    setActive(ActionButton, "ActionButton", false, "LockerMiniGameStarted");
    setActive(InventoryPanel, "InventoryPanel", false, "LockerMiniGameStarted");
}

void LevelManager::LockerMiniGameEnded() {
    setActive(Joystick, "Joystick", true, "LockerMiniGameEnded");
    setActive(MovementButtons, "MovementButtons", true, "LockerMiniGameEnded");
    // Kept: the action button stays hidden after the mini-game.
    setActive(ActionButton, "ActionButton", false, "LockerMiniGameEnded");
    setActive(InventoryPanel, "InventoryPanel", true, "LockerMiniGameEnded");
}

// The one place that reaches the camera component. Both callers pass their own name, so a report
// tells which of them found it missing.
void LevelManager::lockPlayerCamera(bool locked, const char* operation) {
    eng::GameObject* c = PlayerCamera.get();
    ThirdPersonCamera* cam = c ? c->getComponent<ThirdPersonCamera>() : nullptr;
    if (!cam) {
        reportSceneFault(*this, "PlayerCamera", c ? "has no ThirdPersonCamera" : "is not set",
                         operation);
        return;
    }
    cam->setLockCamera(locked);
}

// Locks the camera and schedules CameraOff one second later, so the caller need not unlock it.
void LevelManager::CameraDuringBoxing() {
    lockPlayerCamera(true, "CameraDuringBoxing");
    invoke("CameraOff", 1);
}

void LevelManager::CameraOff() {
    lockPlayerCamera(false, "CameraOff");
}

void LevelManager::BodyFall() {
    startCoroutine(bodyFallRoutine());
}

eng::Routine LevelManager::bodyFallRoutine() {
    co_await eng::WaitForSeconds(1.5);
}

// ---- Outcome flow -----------------------------------------------------------------------------

void LevelManager::MissionCompleted() {
    if (failureUnderWay_ || completionUnderWay_) return;
    completionUnderWay_ = true;
    eng::rt().input().multiTouchEnabled = true;
    if (SoundManager* s = sound(*this, "MissionCompleted")) {
        s->Vibrate();
        s->PlayEffect(s->CompleteSound);
    }
    startCoroutine(completionRoutine());
}

eng::Routine LevelManager::completionRoutine() {
    // Sent before the manager advances "Mission": it carries the mission just completed.
    if (ByteBrewAnalytics* a = analytics(*this, "LevelCompleted"))
        a->LevelCompleted(std::to_string(storedMission()));
    // Waits in real time, so a change of the time scale cannot stretch the two seconds between the
    // sound and the popup.
    co_await eng::WaitForSecondsRealtime(2);
    setActive(MissionCompletePopup, "MissionCompletePopup", true, "the completion popup");
    // Stops the game behind the popup. NextDayCalled, reached through the popup's button, sets the
    // scale back to 1.
    eng::rt().setTimeScale(0);
}

void LevelManager::ContinueMissionComplete() {
    setActive(MissionCompletePopup, "MissionCompletePopup", false, "ContinueMissionComplete");
    NextDayCalled();
}

// Serves both a completed and a failed mission. It loads the same scene either way; which mission
// is played there follows from the stored number, which a failure leaves unchanged here.
void LevelManager::NextDayCalled() {
    if (SoundManager* s = sound(*this, "NextDayCalled")) s->PlayEffect(s->buttonClick);
    // Both outcome routines leave the scale at 0, so it is restored before the scene change and
    // the loading does not run in stopped time.
    eng::rt().setTimeScale(1);
    Loading::LoadingScene(2);
}

// Joins the reason to the advice. Unknown adds no reason: without a revive the text is then just
// "There is no revive in the first mission: try it again."
std::string failureMessage(FailReason why, bool reviveAvailable) {
    std::string m;
    switch (why) {
        case FailReason::CaughtByTeacher:
            m = "The teacher caught you. ";
            break;
        case FailReason::SatWithoutBalloon:
            m = "You sat down without a balloon. ";
            break;
        case FailReason::StepFailed:
            m = "That step of the mission went wrong. ";
            break;
        case FailReason::Unknown:
            break;
    }
    m += reviveAvailable ? "Watch an ad to play on, or try the mission again."
                         : "There is no revive in the first mission: try it again.";
    return m;
}

// MissionFailed takes no argument, as it is also called by name, so the reason travels in
// failReason_ and is used up there.
void LevelManager::MissionFailedBecause(FailReason why) {
    failReason_ = why;
    MissionFailed();
}

// A failure that comes after completion is dropped. Its reason is cleared as well, or it would
// turn up in the message of a later failure.
void LevelManager::MissionFailed() {
    if (completionUnderWay_) {
        failReason_ = FailReason::Unknown;
        return;
    }
    // Set before the routine starts, so a completion reported in the quarter second before the
    // popup is already refused.
    failureUnderWay_ = true;
    // The message object is optional: without it the failure goes on and no report is made.
    if (eng::Text* t = MissionFailMessage.get())
        t->text = failureMessage(failReason_, storedMission() != 0);
    // Reset once the text is built, so a later plain MissionFailed call does not repeat this
    // reason.
    failReason_ = FailReason::Unknown;
    if (SoundManager* s = sound(*this, "MissionFailed")) {
        s->Vibrate();
        s->PlayEffect(s->FailSound);
    }
    eng::rt().input().multiTouchEnabled = true;
    startCoroutine(failureRoutine());
}

eng::Routine LevelManager::failureRoutine() {
    if (ByteBrewAnalytics* a = analytics(*this, "LevelFailed"))
        a->LevelFailed(std::to_string(storedMission()));
    // A short real-time pause before the game freezes and the popup opens.
    co_await eng::WaitForSecondsRealtime(0.25);
    eng::rt().setTimeScale(0);
    setActive(MissionFailPopup, "MissionFailPopup", true, "the failure popup");
}

// Leaves for scene 1 directly, not through the loading screen that NextDayCalled uses, and undoes
// the pause and the multi-touch setting of the outcome.
void LevelManager::HomeButton() {
    if (SoundManager* s = sound(*this, "HomeButton")) s->PlayEffect(s->buttonClick);
    eng::rt().setTimeScale(1);
    eng::rt().input().multiTouchEnabled = false;
    eng::rt().loadScene(1);
}

// Offers a revive for an ad. The popup stays open and time stays stopped until one of the
// callbacks answers; with no ad module the player can still choose another button.
void LevelManager::ContinueMissionFail() {
    if (SoundManager* s = sound(*this, "ContinueMissionFail")) s->PlayEffect(s->buttonClick);
    MobAdsNetwork* a = ads(*this, "ContinueMissionFail");
    if (!a) return;
    // The ad may answer after the level is gone, so the callbacks hold a Ref and check it first.
    eng::Ref<LevelManager> self(this);
    a->ShowRewardedAd(
        [self] {
            if (LevelManager* l = self.get()) l->success();
        },
        [self] {
            if (LevelManager* l = self.get()) l->fail();
        },
        "LevelFail");
}

// The revive was earned: starts time, adds health, closes the popup and ends the failure. Note
// that success and fail belong to this revive, while Success and Fail, which differ only in case,
// belong to the health ad.
void LevelManager::success() {
    eng::rt().setTimeScale(1);
    eng::GameObject* p = Player.get();
    if (auto* cc = p ? p->getComponent<ThirdPersonController>() : nullptr)
        cc->addHealth(100);
    else
        reportSceneFault(*this, "Player", p ? "has no ThirdPersonController" : "is not set",
                         "adding the revive's health");
    eng::rt().input().multiTouchEnabled = false;
    setActive(MissionFailPopup, "MissionFailPopup", false, "the revive");
    failureOver();
}

// Shared by both ways back from a failure. The flag is cleared before the manager resumes, so a
// completion raised while it does so is not refused.
void LevelManager::failureOver() {
    failureUnderWay_ = false;
    // A failed step left the panel, the marker and the handler off, and a step reached during
    // the failure was refused, so the player could not go on: the manager arms the step again.
    if (MissionManager* m = MissionManager::instance.get()) m->ResumeAfterRevive();
}

// The ad gave nothing: the failure popup is shown again and the time scale is not touched, so the
// game stays paused.
void LevelManager::fail() {
    setActive(MissionFailPopup, "MissionFailPopup", true, "the revive's failure");
}

// Pauses and offers health for an ad. Each way out, Success, Fail or closePopup, starts time
// again.
void LevelManager::ShowRewardPopup() {
    eng::rt().setTimeScale(0);
    setActive(WatchAdUI, "WatchAdUI", true, "ShowRewardPopup");
}

void LevelManager::WatchAdBtnSound() {
    if (SoundManager* s = sound(*this, "WatchAdBtnSound")) s->ButtonSound();
}

// The health counterpart of ContinueMissionFail: same guarded callbacks, but they lead to Success
// and Fail and carry their own placement name.
void LevelManager::ShowRewarded() {
    MobAdsNetwork* a = ads(*this, "ShowRewarded");
    if (!a) return;
    eng::Ref<LevelManager> self(this);
    a->ShowRewardedAd(
        [self] {
            if (LevelManager* l = self.get()) l->Success();
        },
        [self] {
            if (LevelManager* l = self.get()) l->Fail();
        },
        "HealthRecover");
}

// The reward itself is given in the routine, at the end of the frame.
void LevelManager::Success() {
    eng::rt().setTimeScale(1);
    startCoroutine(healthAdRoutine());
}

// With a connection it closes both popups, ends any failure and resets health to 100. Without one
// it grants nothing, pauses again and shows NoInternetPopup; WatchAdUI stays open beneath until
// closePopup.
eng::Routine LevelManager::healthAdRoutine() {
    co_await eng::WaitForEndOfFrame();
    if (eng::rt().device().internetReachable()) {
        eng::rt().setTimeScale(1);
        setActive(WatchAdUI, "WatchAdUI", false, "the health ad");
        // This ad can also end a failure, so its popup is closed too and failureOver called, as in
        // the revive.
        setActive(MissionFailPopup, "MissionFailPopup", false, "the health ad");
        failureOver();
        eng::GameObject* p = Player.get();
        if (auto* cc = p ? p->getComponent<ThirdPersonController>() : nullptr)
            cc->resetHealth(100);
        else
            reportSceneFault(*this, "Player", p ? "has no ThirdPersonController" : "is not set",
                             "resetting health");
    } else {
        eng::rt().setTimeScale(0);
        setActive(NoInternetPopup, "NoInternetPopup", true, "the health ad");
    }
}

// Replaces the offer with the no-ads notice. Time runs again at once, before the notice is closed.
void LevelManager::Fail() {
    setActive(WatchAdUI, "WatchAdUI", false, "the health ad's failure");
    setActive(NoAdsPopup, "NoAdsPopup", true, "the health ad's failure");
    eng::rt().setTimeScale(1);
}

// One close operation for all three popups of the health ad, whichever is open. The failure popup
// is left alone.
void LevelManager::closePopup() {
    eng::rt().setTimeScale(1);
    setActive(NoAdsPopup, "NoAdsPopup", false, "closePopup");
    setActive(WatchAdUI, "WatchAdUI", false, "closePopup");
    setActive(NoInternetPopup, "NoInternetPopup", false, "closePopup");
}

void LevelManager::GameCompleteRateUs() {
    if (SoundManager* s = sound(*this, "GameCompleteRateUs")) s->ButtonSound();
    if (MobAdsNetwork* a = ads(*this, "GameCompleteRateUs")) a->RateUs();
}

// Publishes the operations and fields by name. Delayed calls and anything else that works by name
// depend on these strings, so a method can be renamed freely only if its string stays.
void LevelManager::reflect(eng::Reflect<LevelManager>& r) {
    r.op("welcomePopupClose", &LevelManager::welcomePopupClose);
    r.op("MissionHandling", &LevelManager::MissionHandling);
    r.op("SelectedMode", &LevelManager::SelectedMode);
    r.op("LockerMiniGameStarted", &LevelManager::LockerMiniGameStarted);
    r.op("LockerMiniGameEnded", &LevelManager::LockerMiniGameEnded);
    r.op("CameraDuringBoxing", &LevelManager::CameraDuringBoxing);
    r.op("DayComplete", &LevelManager::DayComplete);
    r.op("BodyFall", &LevelManager::BodyFall);
    r.op("MissionCompleted", &LevelManager::MissionCompleted);
    r.op("MissionFailed", &LevelManager::MissionFailed);
    r.op("ContinueMissionComplete", &LevelManager::ContinueMissionComplete);
    r.op("HomeButton", &LevelManager::HomeButton);
    r.op("ContinueMissionFail", &LevelManager::ContinueMissionFail);
    r.op("NextDayCalled", &LevelManager::NextDayCalled);
    r.op("ShowRewardPopup", &LevelManager::ShowRewardPopup);
    r.op("ShowRewarded", &LevelManager::ShowRewarded);
    r.op("WatchAdBtnSound", &LevelManager::WatchAdBtnSound);
    r.op("closePopup", &LevelManager::closePopup);
    r.op("GameCompleteRateUs", &LevelManager::GameCompleteRateUs);
    // Delayed calls reach these by name.
    r.op("forDefenceButton", &LevelManager::forDefenceButton);
    r.op("CameraOff", &LevelManager::CameraOff);
    r.op("disableText", &LevelManager::disableText);
    r.op("setPlayerPosition", &LevelManager::setPlayerPosition);
    // Fields in declared order; what start-up and the outcome flow use must be set.
    r.required("Player", &LevelManager::Player);
    // The third argument names the component the object must carry, here the one lockPlayerCamera
    // looks for.
    r.required("PlayerCamera", &LevelManager::PlayerCamera, "ThirdPersonCamera");
    // The placement table reaches spawn point 6; the marker and the givers four pointers.
    r.required("PlayerPosition", &LevelManager::PlayerPosition).rules.minCount = 7;
    r.required("PositionForPointing", &LevelManager::PositionForPointing).rules.minCount = 4;
    r.required("PositionForMission", &LevelManager::PositionForMission).rules.minCount = 4;
    // Start-up uses environments 0 and 1, hence at least two.
    r.required("Enviroments", &LevelManager::Enviroments).rules.minCount = 2;
    r.required("Enemies", &LevelManager::Enemies, "AIController");
    r.required("WelcomePopup", &LevelManager::WelcomePopup);
    r.required("MissionCompletePopup", &LevelManager::MissionCompletePopup);
    r.required("MissionCompleteButton", &LevelManager::MissionCompleteButton);
    r.required("newMissionText", &LevelManager::newMissionText);
    r.required("MissionFailPopup", &LevelManager::MissionFailPopup);
    r.required("MissionFailHomeButton", &LevelManager::MissionFailHomeButton);
    r.required("MissionFailReviveButton", &LevelManager::MissionFailReviveButton);
    r.required("MissionFailRestartButton", &LevelManager::MissionFailRestartButton);
    // Plain fields may stay empty; MissionFailed tests this one before it writes to it.
    r.field("MissionFailMessage", &LevelManager::MissionFailMessage);
    r.field("DayCompletePopup", &LevelManager::DayCompletePopup);
    r.required("GameCompletedUI", &LevelManager::GameCompletedUI);
    r.required("MiniMapObject", &LevelManager::MiniMapObject);
    r.required("WatchAdUI", &LevelManager::WatchAdUI);
    r.required("NoInternetPopup", &LevelManager::NoInternetPopup);
    r.required("NoAdsPopup", &LevelManager::NoAdsPopup);
    r.field("LoadingCanvas", &LevelManager::LoadingCanvas);
    r.required("LoadingInGameCanvas", &LevelManager::LoadingInGameCanvas);
    r.field("mainCanvas", &LevelManager::mainCanvas);
    r.required("locationMarker", &LevelManager::locationMarker);
    r.required("Joystick", &LevelManager::Joystick);
    r.required("MovementButtons", &LevelManager::MovementButtons);
    r.required("ActionButton", &LevelManager::ActionButton);
    r.required("InventoryPanel", &LevelManager::InventoryPanel);
    r.required("SelectedObject", &LevelManager::SelectedObject);
    r.required("SelectedObjectUI", &LevelManager::SelectedObjectUI);
    r.field("FightObject", &LevelManager::FightObject);
    r.required("slingshotObject", &LevelManager::slingshotObject);
    r.required("BallonObject", &LevelManager::BallonObject);
    r.required("InkObject", &LevelManager::InkObject);
    r.required("BatObject", &LevelManager::BatObject);
    // forDefenceButton needs the Image on this object.
    r.required("defenseButton", &LevelManager::defenseButton, "Image");
    r.staticField("instance", &LevelManager::instance);
    r.field("currentArea", &LevelManager::currentArea);
}
