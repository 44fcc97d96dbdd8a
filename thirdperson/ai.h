#pragma once
// AI characters of the package: a controller that idles or patrols, watches for targets, and
// chases and hits them; and a small state machine whose transitions are guarded by decisions.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nav/navmesh.h"
#include "engine/runtime/event.h"
#include "engine/runtime/handle.h"
#include "thirdperson/controller.h"
#include "thirdperson/package.h"

/// An enemy or other AI character. Moves through the ThirdPersonController on its object.
class AIController : public eng::Behaviour<AIController, PackageBehaviour> {
  public:
    std::vector<eng::Ref<eng::GameObject>> waypoints;  ///< patrol points; none: stands idle
    float patrolSpeed = 1.5f;                          ///< metres per second
    float chaseSpeed = 3.5f;                           ///< metres per second
    float waypointReachDistance = 0.5f;
    float sightDistance = 10;       ///< metres
    float fieldOfView = 120;        ///< degrees, the whole cone in front
    bool checkLineOfSight = true;   ///< a wall between hides the target
    float eyeHeight = 1.6f;         ///< metres above the origin, for the sight ray
    float loseTargetDistance = 15;  ///< metres; farther than this the target is forgotten
    TagMask targetTags{"Player"};   ///< characters it looks for
    /// Goes for a target as soon as it sees one; otherwise it only notes the target (the game
    /// switches this on from the fifth mission).
    bool aggressiveAtFirstSight = false;
    float attackRange = 1.5f;  ///< metres between origins
    float attackDamage = 10;
    float attackCooldown = 1.5f;  ///< game seconds between hits
    eng::Event<> onAttack;        ///< each hit (scene data plays the punch)

    /// The character it has seen and not lost since; null when none.
    eng::GameObject* currentTarget() const { return target_.get(); }
    bool isChasing() const { return engaged_ && target_; }

    void setAggressiveAtFirstSight(bool value) { aggressiveAtFirstSight = value; }
    /// Goes for the current target whatever the aggressive switch says (state machines).
    void engageTarget() { engaged_ = true; }
    /// Stops chasing; the target is still watched.
    void disengage() { engaged_ = false; }

    void start() override;
    void update() override;
    static void reflect(eng::Reflect<AIController>& r);

  private:
    eng::GameObject* lookForTarget();
    bool canSee(const eng::GameObject& other) const;
    void moveTo(ThirdPersonController& cc, eng::Vec3 goal, float speed);
    void chase(ThirdPersonController& cc, eng::GameObject& target);
    void patrol(ThirdPersonController& cc);

    eng::Ref<ThirdPersonController> cc_;
    eng::Ref<eng::GameObject> target_;
    bool engaged_ = false;
    std::size_t waypoint_ = 0;
    bool warnedWaypoint_ = false;
    double nextAttack_ = 0;
    double nextScan_ = 0;
    double nextRepath_ = 0;
    eng::NavPath path_{64};
    std::size_t corner_ = 0;
    eng::Vec3 pathGoal_{};
    bool hasPath_ = false;
};

class AIStateMachine;

/// A decision asset: answers a question about a state machine's character. Shared between
/// machines, so it keeps no state of its own.
class AIDecision {
  public:
    virtual ~AIDecision() = default;
    /// Group the decision is listed under; empty for none.
    virtual std::string_view categoryName() const { return ""; }
    /// Name the decision is listed with.
    virtual std::string_view defaultName() const = 0;
    virtual bool Decide(AIStateMachine& fsmBehaviour) = 0;
};

/// A transition out of a state: when the decision answers, go to trueState or falseState
/// (empty: stay).
struct AITransition {
    std::shared_ptr<AIDecision> decision;
    std::string trueState;
    std::string falseState;
    /// `decision` reads as its listed name (empty without one).
    static void reflect(eng::FieldList<AITransition>& l);
};

struct AIState {
    std::string name;
    std::vector<AITransition> transitions;  ///< tried in order; the first that moves wins
    eng::Event<> onEnter;                   ///< scene data: what the state does
    eng::Event<> onExit;
    static void reflect(eng::FieldList<AIState>& l);
};

/// States with guarded transitions, evaluated once per frame on the AI character.
class AIStateMachine : public eng::Behaviour<AIStateMachine, PackageBehaviour> {
  public:
    std::vector<AIState> states;
    std::string initialState;  ///< empty: the first state

    /// The AI controller on the same object (null when there is none).
    AIController* aiController() const { return getComponent<AIController>(); }
    /// Name of the current state; empty before start or without states.
    const std::string& currentStateName() const;
    /// Leaves the current state for the named one (unknown names log an error).
    void changeState(const std::string& name);

    void start() override;
    void update() override;
    static void reflect(eng::Reflect<AIStateMachine>& r);

  private:
    int indexOf(std::string_view name) const;
    void enter(int index);
    struct Resolved {
        int onTrue = -1, onFalse = -1;
    };
    std::vector<std::vector<Resolved>> resolved_;  ///< per state, per transition
    int current_ = -1;
};
