#pragma once
// The mission book and the manager that plays it: which mission is selected, which of its
// steps is current, and the move from step to step up to the mission's end, where the outcome
// flow takes over and the stored mission number advances.
#include <string>
#include <vector>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

class MissionHandler;
class StepHandler;

struct Steps {
    eng::Ref<eng::GameObject> PointToReachList;  ///< the target; carries the StepHandler
    int positionInScene = 0;                     ///< environment the target lies in
    int stepIndex = 0;  ///< must equal the step's place in AllSteps for the step to count
    bool stepCompleted = false;
    bool usingCounter = false;
    int counterForStep = 0;
    std::vector<eng::Ref<eng::GameObject>> ObjectsToEnableOnStart;
    std::vector<eng::Ref<eng::GameObject>> ObjectsToDisableOnStart;
    std::vector<eng::Ref<eng::GameObject>> ObjectsToEnableOnEnd;
    std::vector<eng::Ref<eng::GameObject>> ObjectsToDisableOnEnd;

    /// Arms the step's handler and applies the start lists.
    void setThisStep();
    /// Marks the step completed and applies the end lists.
    void completeThisStep();
    bool returnComplete() const { return stepCompleted; }

    static void reflect(eng::FieldList<Steps>& l);
};

struct Missions {
    std::string MissionName;                  ///< read by no operation
    eng::Ref<eng::GameObject> StartingPoint;  ///< carries the mission giver
    bool missionIsStarted = false;            ///< enabled in this run of the scene
    std::vector<Steps> AllSteps;

    static void reflect(eng::FieldList<Missions>& l);
};

class MissionManager : public eng::Behaviour<MissionManager> {
  public:
    /// The single manager; a second one destroys its own object.
    static inline eng::Ref<MissionManager> instance;

    std::vector<Missions> AllMission;       ///< index = mission number
    eng::Ref<eng::Button> MissionAccepted;  ///< the main panel's accept button
    int selectedMission = 0;

    void awake() override;
    void start() override;

    /// Makes mission `MissionS` available: its starting point shows and guides the player.
    void EnableMission(int MissionS);
    /// Selects the mission and opens its main panel (the conversation's end).
    void StartMission(int MissionS);
    /// Refreshes the giver's guidance after a change of area.
    void checkForMap(int MissionS);
    /// The handler of step number `step` completed.
    void checkForNextStep(int step);
    /// Closes the current step when `stepIndex` is its number.
    bool StepComplete(int stepIndex);
    /// Fails the mission unless the current step is already completed.
    void StepFailed();

    /// Every fault of mission `index` that would stop it at run time (empty references, a
    /// step without a handler, a step number that does not match its place, missing panel
    /// texts or rows); each is written to the log when `report`. True when there is none.
    bool missionPlayable(int index, bool report = true) const;

    /// After a revive that followed a failed step, or a failure during which the current step
    /// was reached: re-arms the current step (and shows the small panel again after a failed
    /// step), so the player plays on. Does nothing otherwise.
    void ResumeAfterRevive();

    int currentStepIndex() const { return currentStep; }

    static void reflect(eng::Reflect<MissionManager>& r);

  private:
    void AcceptClicked();
    MissionHandler* panels(const char* operation) const;
    Missions* mission(int index, const char* operation);
    /// Points the marker at step `s` and arms it.
    void beginStep(Steps& s, const char* operation);
    void markerDone(const char* operation);

    int currentStep = 0;
    bool failedStep_ = false;   ///< the last failure came from StepFailed
    bool refusedStep_ = false;  ///< the current step was reached while the mission was failing
    /// Missions that failed the check: never enabled nor started in this run.
    std::vector<bool> broken_;
    eng::Connection acceptClick_;
};
