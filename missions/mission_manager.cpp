/*
 * Plays missions step by step. At start each mission is checked once and the faulty ones are
 * barred; from then on an index passes through one lookup that refuses them. Enabling shows the
 * giver, starting opens the main panel, and the accept button begins step 0. Each completion event
 * that matches the current step closes it and begins the next, until the last one hands over to
 * LevelManager. A failure keeps the current step number, so a revive can arm the same step again.
 */
#include "missions/mission_manager.h"

#include <string>

#include "core/level_manager.h"
#include "core/prefs_keys.h"
#include "core/scene_fault.h"
#include "dialogue/talking_character.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "missions/location_marker.h"
#include "missions/mission_handler.h"
#include "missions/step_handler.h"

namespace {

// Empty references are skipped, although missionPlayable already treats one in a step's lists as a
// fault.
void setAll(const std::vector<eng::Ref<eng::GameObject>>& list, bool active) {
    for (const auto& o : list)
        if (o) o->setActive(active);
}

// Null covers both a missing LevelManager and one without a marker; the callers report it under a
// single field name.
LocationMarker* marker() {
    LevelManager* lm = LevelManager::instance.get();
    return lm ? lm->locationMarker.get() : nullptr;
}

// Mission 2, step 0 and "stepIndex" give "AllMission[2].AllSteps[0].stepIndex".
std::string stepField(std::size_t mission, std::size_t step, const char* field) {
    return "AllMission[" + std::to_string(mission) + "].AllSteps[" + std::to_string(step) + "]." +
           field;
}

}  // namespace

// ---- Steps ------------------------------------------------------------------------------------

void Steps::setThisStep() {
    // The manager checks the handler before a step is armed (missionPlayable).
    if (eng::GameObject* target = PointToReachList.get())
        if (auto* h = target->getComponent<StepHandler>()) {
            // The counter is passed on only when usingCounter is set; otherwise counterForStep has
            // no effect, whatever its value.
            if (usingCounter)
                h->setMe(stepIndex, counterForStep);
            else
                h->setMe(stepIndex);
        }
    // The enable list runs first, so an object named in both lists ends up inactive. The end lists
    // follow the same order.
    setAll(ObjectsToEnableOnStart, true);
    setAll(ObjectsToDisableOnStart, false);
}

void Steps::completeThisStep() {
    stepCompleted = true;
    setAll(ObjectsToEnableOnEnd, true);
    setAll(ObjectsToDisableOnEnd, false);
}

// ---- The manager -------------------------------------------------------------------------------

void MissionManager::awake() {
    // Returning before the assignment keeps the first manager as the instance.
    if (instance) {
        eng::rt().destroy(gameObject());
        return;
    }
    instance = this;
}

void MissionManager::start() {
    // The verdicts are stored here and not worked out again, so references changed later in the
    // run do not alter which missions are barred.
    broken_.assign(AllMission.size(), false);
    for (std::size_t i = 0; i < AllMission.size(); ++i)
        broken_[i] = !missionPlayable(static_cast<int>(i), true);
    if (!MissionAccepted) {
        reportSceneFault(*this, "MissionAccepted", "is not set", "wiring the accept button");
        return;
    }
    // The listener holds a reference that can turn null instead of a bare this, so a click after
    // the manager is gone does nothing.
    eng::Ref<MissionManager> self(this);
    acceptClick_ = MissionAccepted->onClick.addListener([self] {
        if (auto* m = self.get()) m->AcceptClicked();
    });
}

// Gathers all the faults it can reach instead of stopping at the first, so one run lists
// everything to correct. It returns early only where the following checks would need something
// that is absent.
bool MissionManager::missionPlayable(int index, bool report) const {
    bool ok = true;
    auto fault = [&](const std::string& field, const std::string& problem) {
        ok = false;
        if (report)
            reportSceneFault(*this, field, problem,
                             "mission " + std::to_string(index) + " will not start");
    };
    if (index < 0 || static_cast<std::size_t>(index) >= AllMission.size()) {
        fault(indexedField("AllMission", static_cast<std::size_t>(index)),
              "is outside the " + std::to_string(AllMission.size()) + " missions");
        return false;
    }
    const auto mi = static_cast<std::size_t>(index);
    const Missions& m = AllMission[mi];
    const std::string base = "AllMission[" + std::to_string(mi) + "]";
    if (!m.StartingPoint)
        fault(base + ".StartingPoint", "is not set");
    else if (!m.StartingPoint->getComponent<TalkingCharacter>())
        fault(base + ".StartingPoint", "has no TalkingCharacter");
    if (m.AllSteps.empty()) fault(base + ".AllSteps", "is empty");
    for (std::size_t s = 0; s < m.AllSteps.size(); ++s) {
        const Steps& st = m.AllSteps[s];
        if (!st.PointToReachList)
            fault(stepField(mi, s, "PointToReachList"), "is not set");
        else if (!st.PointToReachList->getComponent<StepHandler>())
            fault(stepField(mi, s, "PointToReachList"), "has no StepHandler");
        // StepComplete compares the reported number with stepIndex while currentStep picks the
        // entry, so the two must agree. A 3 stored at place 2 gives "is 3, not its place 2".
        if (st.stepIndex != static_cast<int>(s))
            fault(stepField(mi, s, "stepIndex"),
                  "is " + std::to_string(st.stepIndex) + ", not its place " + std::to_string(s));
        // A counter of 0 or less is valid: such a step completes through its complete event.
        auto lists = {&st.ObjectsToEnableOnStart, &st.ObjectsToDisableOnStart,
                      &st.ObjectsToEnableOnEnd, &st.ObjectsToDisableOnEnd};
        // These names must stay in the same order as the lists above, since li walks both
        // together.
        const char* names[] = {"ObjectsToEnableOnStart", "ObjectsToDisableOnStart",
                               "ObjectsToEnableOnEnd", "ObjectsToDisableOnEnd"};
        int li = 0;
        for (const auto* list : lists) {
            for (std::size_t k = 0; k < list->size(); ++k)
                if (!(*list)[k]) fault(indexedField(stepField(mi, s, names[li]), k), "is not set");
            ++li;
        }
    }
    if (!MissionAccepted) fault("MissionAccepted", "is not set");
    const MissionHandler* h = getComponent<MissionHandler>();
    if (!h) {
        fault("MissionHandler", "is not on the manager's object");
        return ok;
    }
    if (mi >= h->AllMission.size()) {
        fault("MissionHandler.AllMission", "has no texts for mission " + std::to_string(mi));
        return ok;
    }
    // Spare lines are accepted, but 4 lines for 5 steps is a fault because the last step would
    // have no row to strike off.
    const std::size_t lines = h->AllMission[mi].AllStrings.size();
    if (lines < m.AllSteps.size())
        fault("MissionHandler.AllMission[" + std::to_string(mi) + "].AllStrings",
              "has " + std::to_string(lines) + " lines for " + std::to_string(m.AllSteps.size()) +
                  " steps");
    if (!h->MainPanel) fault("MissionHandler.MainPanel", "is not set");
    if (!h->SmallPanel) fault("MissionHandler.SmallPanel", "is not set");
    // The loop runs over lines, not steps, because the panels fill one row for each line. The
    // conditions go from list size to object to child to label, each one guarding the next.
    for (std::size_t k = 0; k < lines; ++k) {
        if (k >= h->Dots.size() || !h->Dots[k] || h->Dots[k]->children().empty() ||
            !h->Dots[k]->children()[0]->getComponent<eng::Text>())
            fault(indexedField("MissionHandler.Dots", k), "is missing or has no Text row label");
        if (k >= h->SmallDots.size() || !h->SmallDots[k] || h->SmallDots[k]->children().empty() ||
            !h->SmallDots[k]->children()[0]->getComponent<eng::StyledText>())
            fault(indexedField("MissionHandler.SmallDots", k),
                  "is missing or has no StyledText row label");
    }
    return ok;
}

// Callers treat null as a missing display only: the problem is reported and the mission logic
// carries on.
MissionHandler* MissionManager::panels(const char* operation) const {
    auto* h = getComponent<MissionHandler>();
    if (!h) reportSceneFault(*this, "MissionHandler", "is not on the manager's object", operation);
    return h;
}

// For a mission that passed the check at start, callers may use StartingPoint, its
// TalkingCharacter and AllSteps[0] without testing them. The pointer leads into AllMission, so it
// must not be kept across a change of that vector.
Missions* MissionManager::mission(int index, const char* operation) {
    if (index < 0 || static_cast<std::size_t>(index) >= AllMission.size()) {
        reportSceneFault(*this, indexedField("AllMission", static_cast<std::size_t>(index)),
                         "is outside the " + std::to_string(AllMission.size()) + " missions",
                         operation);
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(index);
    // Until start() has filled broken_, the range test alone decides.
    if (i < broken_.size() && broken_[i]) {
        eng::log::error("MissionManager on " + gameObject().path() + ": mission " +
                        std::to_string(index) + " has scene-data faults (listed at start); " +
                        operation + " skipped");
        return nullptr;
    }
    return &AllMission[i];
}

void MissionManager::markerDone(const char* operation) {
    if (LocationMarker* lm = marker())
        lm->workingDone();
    else
        reportSceneFault(*this, "LevelManager.instance.locationMarker", "is not set", operation);
}

// A missing marker costs only the guidance: it is reported, and the step is still armed so the
// mission can be played.
void MissionManager::beginStep(Steps& s, const char* operation) {
    if (LocationMarker* lm = marker())
        lm->SetTarget(s.PointToReachList.get(), s.positionInScene);
    else
        reportSceneFault(*this, "LevelManager.instance.locationMarker", "is not set", operation);
    s.setThisStep();
}

void MissionManager::EnableMission(int MissionS) {
    Missions* m = mission(MissionS, "EnableMission");
    if (!m) return;
    m->missionIsStarted = true;
    m->StartingPoint->setActive(true);
    m->StartingPoint->getComponent<TalkingCharacter>()->CheckCurrentMission();
}

void MissionManager::checkForMap(int MissionS) {
    Missions* m = mission(MissionS, "checkForMap");
    // A mission that has not been enabled is ignored without a report, as its giver has no
    // guidance to refresh yet.
    if (!m || !m->missionIsStarted) return;
    m->StartingPoint->getComponent<TalkingCharacter>()->CheckCurrentMission();
}

void MissionManager::StartMission(int MissionS) {
    // A refused mission leaves the previous selection in place. The panel handler keeps its own
    // copy of the number, which setMainPanel updates here and the accept button's setSmallPanel
    // later reads.
    if (!mission(MissionS, "StartMission")) return;
    selectedMission = MissionS;
    if (MissionHandler* h = panels("StartMission")) h->setMainPanel(selectedMission);
}

void MissionManager::AcceptClicked() {
    Missions* m = mission(selectedMission, "the accept button");
    if (!m) return;
    currentStep = 0;
    if (MissionHandler* h = panels("the accept button")) h->setSmallPanel();
    beginStep(m->AllSteps[0], "the accept button");
}

bool MissionManager::StepComplete(int stepIndex) {
    Missions* m = mission(selectedMission, "StepComplete");
    // After the last step currentStep equals the number of steps, so events that arrive later find
    // no current step.
    if (!m || currentStep < 0 || static_cast<std::size_t>(currentStep) >= m->AllSteps.size())
        return false;
    Steps& s = m->AllSteps[static_cast<std::size_t>(currentStep)];
    // Late or repeated events stop here: with step 2 current, a second report from step 1 changes
    // nothing. This comes before the failure test so that only the current step's own event can
    // set refusedStep_.
    if (s.stepCompleted || stepIndex != s.stepIndex) return false;
    // A failed mission does not go on completing: the step waits for the failure to end.
    if (LevelManager* lm = LevelManager::instance.get(); lm && lm->failureUnderWay()) {
        // The completion is dropped, not queued; the flag makes ResumeAfterRevive arm the step
        // again so that it can be reached once more.
        refusedStep_ = true;
        return false;
    }
    if (MissionHandler* h = panels("StepComplete")) h->disableSpecificPanel(currentStep);
    markerDone("StepComplete");
    s.completeThisStep();
    return true;
}

void MissionManager::checkForNextStep(int step) {
    if (!StepComplete(step)) return;
    // StepComplete returning true means mission() has already accepted selectedMission, so no
    // second lookup is needed.
    Missions& m = AllMission[static_cast<std::size_t>(selectedMission)];
    ++currentStep;
    // With 5 steps, closing step 4 makes currentStep 5, which fails this test and leads to the
    // mission's end.
    if (static_cast<std::size_t>(currentStep) < m.AllSteps.size()) {
        beginStep(m.AllSteps[static_cast<std::size_t>(currentStep)], "checkForNextStep");
        return;
    }
    markerDone("checkForNextStep");
    if (MissionHandler* h = panels("checkForNextStep")) h->disableSmallPanel();
    if (LevelManager* lm = LevelManager::instance.get())
        lm->MissionCompleted();
    else
        reportSceneFault(*this, "LevelManager.instance", "is empty", "the completion flow");
    m.StartingPoint->setActive(false);
    // The stored number is raised by one from its own value, not taken from selectedMission, so 4
    // becomes 5. It happens after MissionCompleted is called, and also when LevelManager is
    // missing.
    eng::prefs().setInt(prefkey::Mission, eng::prefs().getInt(prefkey::Mission) + 1);
    eng::log::info("Mission Completed");
}

void MissionManager::StepFailed() {
    Missions* m = mission(selectedMission, "StepFailed");
    if (!m || currentStep < 0 || static_cast<std::size_t>(currentStep) >= m->AllSteps.size())
        return;
    // A step that has been closed can no longer fail the mission.
    if (m->AllSteps[static_cast<std::size_t>(currentStep)].stepCompleted) return;
    if (MissionHandler* h = panels("StepFailed")) h->disableSmallPanel();
    markerDone("StepFailed");
    // Set before LevelManager is told, so a resume triggered from within that call would already
    // see it. currentStep is left as it is, marking where to go on.
    failedStep_ = true;
    if (LevelManager* lm = LevelManager::instance.get())
        lm->MissionFailedBecause(FailReason::StepFailed);
    else
        reportSceneFault(*this, "LevelManager.instance", "is empty", "the failure flow");
}

void MissionManager::ResumeAfterRevive() {
    // Copied before both flags are cleared, because the panel is rebuilt only after a failed step;
    // a refused completion left it on screen. Clearing them at once makes a second call do
    // nothing.
    const bool failed = failedStep_;
    if (!failed && !refusedStep_) return;
    failedStep_ = refusedStep_ = false;
    Missions* m = mission(selectedMission, "ResumeAfterRevive");
    if (!m || static_cast<std::size_t>(currentStep) >= m->AllSteps.size()) return;
    // The small panel was cleared by a failed step: show it again with the finished lines struck.
    if (MissionHandler* h = failed ? panels("ResumeAfterRevive") : nullptr) {
        h->setSmallPanel();
        h->disableSpecificPanel(currentStep - 1);
    }
    // The step begins afresh: its start lists are applied again, and a counted step is handed its
    // full counterForStep.
    beginStep(m->AllSteps[static_cast<std::size_t>(currentStep)], "ResumeAfterRevive");
}

// The rules given here mirror missionPlayable: a target with a StepHandler and a stepIndex equal
// to its place. A change to one should be matched in the other.
void Steps::reflect(eng::FieldList<Steps>& l) {
    l.required("PointToReachList", &Steps::PointToReachList, "StepHandler");
    l.index("positionInScene", &Steps::positionInScene, "LevelManager.Enviroments");
    l.field("stepIndex", &Steps::stepIndex).rules.isPlace = true;
    l.field("stepCompleted", &Steps::stepCompleted);
    l.field("usingCounter", &Steps::usingCounter);
    l.field("counterForStep", &Steps::counterForStep);
    l.required("ObjectsToEnableOnStart", &Steps::ObjectsToEnableOnStart);
    l.required("ObjectsToDisableOnStart", &Steps::ObjectsToDisableOnStart);
    l.required("ObjectsToEnableOnEnd", &Steps::ObjectsToEnableOnEnd);
    l.required("ObjectsToDisableOnEnd", &Steps::ObjectsToDisableOnEnd);
}

void Missions::reflect(eng::FieldList<Missions>& l) {
    l.field("MissionName", &Missions::MissionName);
    l.required("StartingPoint", &Missions::StartingPoint, "TalkingCharacter");
    l.field("missionIsStarted", &Missions::missionIsStarted);
    // At least one step is required because AcceptClicked begins AllSteps[0] without testing for
    // it.
    l.field("AllSteps", &Missions::AllSteps).rules.minCount = 1;
}

// AcceptClicked is private to C++ callers but can still be reached by name through this list. The
// failure flags and broken_ are not listed, as they belong to the current run.
void MissionManager::reflect(eng::Reflect<MissionManager>& r) {
    r.op("EnableMission", &MissionManager::EnableMission);
    r.op("StartMission", &MissionManager::StartMission);
    r.op("checkForMap", &MissionManager::checkForMap);
    r.op("checkForNextStep", &MissionManager::checkForNextStep);
    r.op("StepFailed", &MissionManager::StepFailed);
    r.op("AcceptClicked", &MissionManager::AcceptClicked);
    r.staticField("instance", &MissionManager::instance);
    r.field("AllMission", &MissionManager::AllMission);
    r.required("MissionAccepted", &MissionManager::MissionAccepted);
    r.field("selectedMission", &MissionManager::selectedMission);
    r.field("currentStep", &MissionManager::currentStep);
}
