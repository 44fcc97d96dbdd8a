#pragma once
// The component on a mission step's target: turns what happens there (arriving, sitting, a
// victory, counted goals) into one report to the mission manager. Ignores everything until the
// manager arms it.
#include "engine/runtime/event.h"
#include "engine/runtime/object.h"

class StepHandler : public eng::Behaviour<StepHandler> {
  public:
    bool StepActive = false;  ///< armed: its step is current and not yet completed or failed
    int missionIndex = -1;    ///< read by no operation
    int myStepIndex = -1;     ///< the step number reported back; set when armed
    bool usingCounter = false;
    int stepCounter = 0;  ///< counted events still needed

    eng::Event<> countStep;      ///< one counted event (mini-games, scene data)
    eng::Event<> completeEvent;  ///< the step's goal is met (a seat, the counter, scene data)
    eng::Event<> OnStart;        ///< the handler was armed
    eng::Event<> OnComplete;     ///< the handler completed, before the manager hears of it

    /// Arms the handler for step number `step`.
    void setMe(int step);
    /// Arms the handler for step number `step`, completing after `StepCounter` counted events.
    void setMe(int step, int StepCounter);
    void countingStepValue();
    void completeMe();
    void failMe();

    static void reflect(eng::Reflect<StepHandler>& r);

  private:
    void setMeOne(int step) { setMe(step); }

    bool stepCompletedCheck = false;  // read by no operation
    // The listeners are added at the first arming only: adding them at every arming made a
    // handler armed twice count each event twice.
    eng::Connection completeListener_, countListener_;
};
