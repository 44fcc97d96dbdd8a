/*
 * Carries one mission step from arming to its report. setMe stores the step number, raises
 * StepActive and hooks the events up: countStep leads to countingStepValue, which fires
 * completeEvent at zero, and completeEvent leads to completeMe. completeMe and failMe lower
 * StepActive and tell the MissionManager, so one arming yields at most one report.
 */
#include "missions/step_handler.h"

#include "engine/base/log.h"
#include "missions/mission_manager.h"

void StepHandler::setMe(int step) {
    myStepIndex = step;
    StepActive = true;
    OnStart.invoke();
    if (!completeListener_.connected()) {
        eng::Ref<StepHandler> self(this);
        // The listener holds a Ref and resolves it on each event, so it does nothing once the
        // handler can no longer be reached.
        completeListener_ = completeEvent.addListener([self] {
            if (auto* h = self.get()) h->completeMe();
        });
    }
}

void StepHandler::setMe(int step, int StepCounter) {
    usingCounter = true;
    myStepIndex = step;
    stepCounter = StepCounter;
    StepActive = true;
    OnStart.invoke();
    eng::Ref<StepHandler> self(this);
    if (!countListener_.connected()) {
        countListener_ = countStep.addListener([self] {
            if (auto* h = self.get()) h->countingStepValue();
        });
    }
    if (!completeListener_.connected()) {
        completeListener_ = completeEvent.addListener([self] {
            if (auto* h = self.get()) h->completeMe();
        });
    }
}

// Armed with 3, the counter goes 2, 1, 0 and the third event fires completeEvent. That clears
// StepActive through completeMe, so a fourth event stops at the guard.
void StepHandler::countingStepValue() {
    if (!StepActive || !usingCounter) return;
    // A counter armed at 0 or below never reaches exactly 0 again: only completeEvent ends it.
    if (--stepCounter == 0) completeEvent.invoke();
}

void StepHandler::completeMe() {
    if (!StepActive) return;
    // Lowered before anyone is told: a listener that fires completeEvent again stops at the guard,
    // and if the manager arms this handler again during the call, the new StepActive is not
    // overwritten.
    StepActive = false;
    OnComplete.invoke();
    if (MissionManager* m = MissionManager::instance.get())
        m->checkForNextStep(myStepIndex);
    else
        eng::log::error("StepHandler on " + gameObject().path() +
                        ": no MissionManager in the scene; step " + std::to_string(myStepIndex) +
                        " completed without a report");
}

// Shares the StepActive guard with completeMe, so whichever comes first decides the step;
// OnComplete is not fired on failure.
void StepHandler::failMe() {
    if (!StepActive) return;
    StepActive = false;
    if (MissionManager* m = MissionManager::instance.get())
        m->StepFailed();
    else
        eng::log::error("StepHandler on " + gameObject().path() +
                        ": no MissionManager in the scene; step " + std::to_string(myStepIndex) +
                        " failed without a report");
}

void StepHandler::reflect(eng::Reflect<StepHandler>& r) {
    // Goes through setMeOne because setMe is overloaded and its bare address would be ambiguous;
    // the next line settles that with a cast.
    r.op("setMe", &StepHandler::setMeOne);
    r.op("setMe", static_cast<void (StepHandler::*)(int, int)>(&StepHandler::setMe));
    r.op("countingStepValue", &StepHandler::countingStepValue);
    r.op("completeMe", &StepHandler::completeMe);
    r.op("failMe", &StepHandler::failMe);
    r.field("StepActive", &StepHandler::StepActive);
    r.field("missionIndex", &StepHandler::missionIndex);
    r.field("myStepIndex", &StepHandler::myStepIndex);
    r.field("usingCounter", &StepHandler::usingCounter);
    r.field("stepCounter", &StepHandler::stepCounter);
    r.field("stepCompletedCheck", &StepHandler::stepCompletedCheck);
    r.field("countStep", &StepHandler::countStep);
    r.field("completeEvent", &StepHandler::completeEvent);
    r.field("OnStart", &StepHandler::OnStart);
    r.field("OnComplete", &StepHandler::OnComplete);
}
