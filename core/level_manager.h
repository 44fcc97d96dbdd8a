#pragma once
// The gameplay director of the school scene: start-up (banner, placement by the stored mission
// number, enemies, outcome buttons, welcome popup or the mission after 5 s), moves between
// environments, tool modes, and the popups that end a mission with their rewarded-ad offers.
#include <string>
#include <vector>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/routine.h"
#include "engine/runtime/ui.h"

class LocationMarker;

/// Why a mission ended in failure; the failure popup tells the player.
enum class FailReason { Unknown, CaughtByTeacher, SatWithoutBalloon, StepFailed };

/// The failure popup's message for `why`, with the revive offer only where a revive exists.
std::string failureMessage(FailReason why, bool reviveAvailable);

class LevelManager : public eng::Behaviour<LevelManager> {
  public:
    using ObjectRef = eng::Ref<eng::GameObject>;
    using ObjectList = std::vector<ObjectRef>;

    eng::Ref<eng::GameObject> Player;        ///< the player's body (controller, animator, input)
    eng::Ref<eng::GameObject> PlayerCamera;  ///< carries the ThirdPersonCamera
    ObjectList PlayerPosition;               ///< spawn points, at least seven
    ObjectList PositionForPointing;          ///< four pointer targets between environments
    ObjectList PositionForMission;           ///< four pointer objects lit by a mission giver
    ObjectList Enviroments;                  ///< exactly one is active
    ObjectList Enemies;                      ///< each carries an AIController
    ObjectRef WelcomePopup;
    ObjectRef MissionCompletePopup;
    eng::Ref<eng::Button> MissionCompleteButton;
    ObjectRef newMissionText;  ///< shown for 5 s when a mission is enabled
    ObjectRef MissionFailPopup;
    eng::Ref<eng::Button> MissionFailHomeButton;
    eng::Ref<eng::Button> MissionFailReviveButton;
    eng::Ref<eng::Button> MissionFailRestartButton;
    eng::Ref<eng::Text> MissionFailMessage;  ///< the popup's reason and revive offer
    ObjectRef DayCompletePopup;              ///< no operation touches it
    ObjectRef GameCompletedUI;
    ObjectRef MiniMapObject;
    ObjectRef WatchAdUI;
    ObjectRef NoInternetPopup;
    ObjectRef NoAdsPopup;
    ObjectRef LoadingCanvas;  ///< no operation touches it
    ObjectRef LoadingInGameCanvas;
    ObjectRef mainCanvas;  ///< no operation touches it
    eng::Ref<LocationMarker> locationMarker;
    ObjectRef Joystick;
    ObjectRef MovementButtons;
    ObjectRef ActionButton;
    ObjectRef InventoryPanel;
    ObjectList SelectedObject;    ///< one per tool mode
    ObjectList SelectedObjectUI;  ///< one per tool mode
    ObjectRef FightObject;        ///< no operation touches it
    ObjectRef slingshotObject;
    ObjectRef BallonObject;
    ObjectRef InkObject;
    ObjectRef BatObject;
    ObjectRef defenseButton;

    /// The single director; a second one destroys its own object.
    static inline eng::Ref<LevelManager> instance;
    int currentArea = 0;  ///< index of the active environment

    void awake() override;
    void start() override;

    // ---- Start-up, placement, tool modes -----------------------------------------------------
    void setPlayerPosition(int environment, int position);
    void welcomePopupClose();
    void MissionHandling();
    void SelectedMode(int index);
    void LockerMiniGameStarted();
    void LockerMiniGameEnded();
    void CameraDuringBoxing();
    void DayComplete() {}
    void BodyFall();

    // ---- Outcome flow ------------------------------------------------------------------------
    void MissionCompleted();
    void MissionFailed();
    /// MissionFailed, with the reason the popup gives.
    void MissionFailedBecause(FailReason why);
    void ContinueMissionComplete();
    void HomeButton();
    void ContinueMissionFail();
    void NextDayCalled();
    void ShowRewardPopup();
    void ShowRewarded();
    void WatchAdBtnSound();
    void closePopup();
    void GameCompleteRateUs();
    /// From MissionFailed until a revive or a health ad closes the failure popup.
    bool failureUnderWay() const { return failureUnderWay_; }
    /// From MissionCompleted on, for the rest of the scene.
    bool completionUnderWay() const { return completionUnderWay_; }

    static void reflect(eng::Reflect<LevelManager>& r);

  private:
    friend struct LevelManagerTestAccess;

    std::vector<eng::Connection> clicks_;

    void forDefenceButton();
    void CameraOff();
    void disableText();
    // Rewarded-ad results: revive ("LevelFail") and health ("HealthRecover").
    void success();
    void fail();
    void Success();
    void Fail();

    eng::Routine completionRoutine();
    eng::Routine failureRoutine();
    eng::Routine healthAdRoutine();
    eng::Routine bodyFallRoutine();

    void setActive(const ObjectRef& ref, const char* field, bool active, const char* operation);
    eng::GameObject* listEntry(const ObjectList& list, const char* field, int index,
                               const char* operation) const;
    void lockPlayerCamera(bool locked, const char* operation);
    int missionCount() const;

    /// Ends the failure: play goes on where it stopped.
    void failureOver();

    // A mission ends one way: a completion during a failure, or a failure after a completion,
    // is ignored.
    bool failureUnderWay_ = false;
    bool completionUnderWay_ = false;
    FailReason failReason_ = FailReason::Unknown;
};
