/*
 * Steers enemies and runs named-state machines. Each frame an AIController looks around if a scan
 * is due, drops a target that is gone, then chases or patrols; both ways of moving end in moveTo,
 * which hands a velocity to the ThirdPersonController on the same object. All controllers share
 * one list of characters and one budget of path queries per frame. AIStateMachine turns state
 * names into indices in start(), and update() relies on them: it asks the current state's
 * decisions in order and makes at most one change a frame.
 */
#include "thirdperson/ai.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"

using namespace eng;
using thirdperson::flat;

namespace {
constexpr double kScanInterval = 0.2;    // game seconds between looks around
constexpr double kRepathInterval = 0.5;  // game seconds between path queries while chasing
constexpr float kCornerReach = 0.3f;     // metres at which a path corner counts as reached
constexpr int kPathsPerFrame = 4;        // path queries all enemies together make in one frame

// What every enemy looking around in one frame shares: the characters to look at (one search of
// the scene a frame, not one per enemy) and the frame's path queries.
struct FrameShare {
    // Compared along with the frame number, because another runtime can be at the same frame count
    // and its characters must not be mixed up with these.
    const Runtime* runtime = nullptr;
    std::uint64_t frame = 0;
    // Scratch space for the search. It is kept between frames because clear() leaves the capacity
    // in place, so a settled scene needs no new memory.
    std::vector<ThirdPersonController*> found;
    std::vector<Ref<ThirdPersonController>> characters;
    int paths = 0;
};

// The first caller in a frame rebuilds the list and resets the path budget; later callers in that
// frame get the same data. The very first call always rebuilds, since the stored runtime is still
// null.
FrameShare& frameShare() {
    static FrameShare share;
    Runtime& r = rt();
    if (share.runtime != &r || share.frame != r.time().frameCount) {
        share.runtime = &r;
        share.frame = r.time().frameCount;
        share.paths = 0;
        share.characters.clear();
        share.found.clear();
        r.findObjectsOfType<ThirdPersonController>(share.found);
        // By reference: a character destroyed later in the frame reads empty.
        for (ThirdPersonController* c : share.found) share.characters.emplace_back(c);
    }
    return share;
}
}  // namespace

// ---- AIController ---------------------------------------------------------------------------

void AIController::start() {
    // Without a body the lack is reported once here, and update() then returns early every frame.
    cc_ = getComponent<ThirdPersonController>();
    if (!cc_) thirdperson::reportMissing(*this, "ThirdPersonController on the same object");
    nextAttack_ = 0;
}

// Runs the cheap tests first: distance, then the view cone on the ground plane, and the ray last.
// With a fieldOfView of 90 the limit is cos 45 = 0.71, so a target 60 degrees off (0.5) is not
// seen.
bool AIController::canSee(const GameObject& other) const {
    const Transform& me = transform();
    Vec3 to = other.transform().position() - me.position();
    float dist = to.length();
    if (dist > sightDistance) return false;
    Vec3 dir = flat(to).normalized();
    Vec3 fwd = flat(me.forward()).normalized();
    // A target straight above or below has no direction on the ground, so the cone cannot rule it
    // out.
    if (dir.sqrLength() > 0 && dot(dir, fwd) < std::cos(fieldOfView * 0.5f * kDeg2Rad))
        return false;
    if (!checkLineOfSight) return true;
    World* w = World::current();
    // With no physics world there is nothing to cast against, so distance and angle decide alone.
    if (!w) return true;
    Vec3 eye = me.position() + Vec3::up() * eyeHeight;
    Vec3 aim = other.transform().position() + Vec3::up() * eyeHeight - eye;
    RaycastHit hit;
    if (!thirdperson::raycastIgnoring(*w, gameObject(), eye, aim, aim.length(), hit)) return true;
    // The first thing hit blocks the view unless it belongs to the target; a collider on one of
    // the target's child objects counts as the target.
    return hit.collider->transform().isChildOf(other.transform());
}

// Picks the nearest living character with a wanted tag that can be seen. At equal distance the one
// found first stays.
GameObject* AIController::lookForTarget() {
    GameObject* best = nullptr;
    float bestDist = 0;
    for (const Ref<ThirdPersonController>& ref : frameShare().characters) {
        ThirdPersonController* c = ref.get();
        if (!c) continue;
        GameObject& o = c->gameObject();
        // These checks come before canSee because that may cast a ray.
        if (&o == &gameObject() || c->isDead() || !targetTags.contains(o.tag())) continue;
        if (!canSee(o)) continue;
        float d = distance(o.transform().position(), transform().position());
        if (!best || d < bestDist) best = &o, bestDist = d;
    }
    return best;
}

void AIController::update() {
    ThirdPersonController* cc = cc_.get();
    if (!cc || cc->isDead()) return;
    const double now = rt().time().time;

    // A scan that finds nobody leaves the old target in place, so stepping out of sight does not
    // end a chase. Only the checks further down do.
    if (now >= nextScan_) {
        nextScan_ = now + kScanInterval;
        if (GameObject* seen = lookForTarget()) {
            // Only a change of target clears the wait. Seeing the same one again every 0.2 s must
            // not, or attackCooldown would have no effect.
            if (target_.get() != seen) nextAttack_ = now;  // the first hit comes at once
            target_ = seen;
            if (aggressiveAtFirstSight) engaged_ = true;
        }
    }
    if (GameObject* t = target_.get()) {
        auto* tc = t->getComponent<ThirdPersonController>();
        // Checked every frame, not just on scans. A target without a ThirdPersonController cannot
        // be dead, so only its active state and distance count.
        bool gone =
            !t->activeInHierarchy() || (tc && tc->isDead()) ||
            distance(t->transform().position(), transform().position()) > loseTargetDistance;
        if (gone) {
            target_.reset();
            engaged_ = false;
            // Forces a new query, so that patrolling does not follow corners laid for the chase.
            hasPath_ = false;
        }
    }

    if (GameObject* t = target_.get(); t && engaged_)
        chase(*cc, *t);
    else
        patrol(*cc);
}

// Range is measured on the ground plane, so a target 1 m away and 3 m higher counts as 1 m away.
void AIController::chase(ThirdPersonController& cc, GameObject& target) {
    Vec3 to = flat(target.transform().position() - transform().position());
    if (to.length() > attackRange) {
        moveTo(cc, target.transform().position(), chaseSpeed);
        return;
    }
    cc.setMoveVelocity({});
    // Within about 1 mm (the limit is squared) there is no usable direction, so the enemy keeps
    // its facing.
    if (to.sqrLength() > 1e-6f) transform().setRotation(Quat::euler(0, thirdperson::yawOf(to), 0));
    const double now = rt().time().time;
    if (now < nextAttack_) return;
    // Counts from this hit: with a cooldown of 1.5 s, a hit at 10.0 s allows the next at 11.5 s.
    nextAttack_ = now + attackCooldown;
    if (auto* tc = target.getComponent<ThirdPersonController>()) tc->takeDamage(attackDamage);
    if (auto* a = getComponent<Animator>()) a->setTrigger("Attack");
    // Comes last, so listeners find the damage already dealt.
    onAttack.invoke();
}

void AIController::patrol(ThirdPersonController& cc) {
    if (waypoints.empty()) {
        cc.setMoveVelocity({});
        return;
    }
    // The list can be shortened while the game runs, so the index is checked before it is used.
    if (waypoint_ >= waypoints.size()) waypoint_ = 0;
    GameObject* wp = waypoints[waypoint_].get();
    // An empty entry is reported only once per enemy, then passed over at the cost of one frame's
    // standing still.
    if (!wp) {
        if (!warnedWaypoint_) {
            thirdperson::reportMissing(*this, "waypoints[" + std::to_string(waypoint_) + "]");
            warnedWaypoint_ = true;
        }
        waypoint_ = (waypoint_ + 1) % waypoints.size();
        cc.setMoveVelocity({});
        return;
    }
    Vec3 goal = wp->transform().position();
    if (flat(goal - transform().position()).length() <= waypointReachDistance) {
        waypoint_ = (waypoint_ + 1) % waypoints.size();
        // The old path led to the waypoint just reached; dropping it makes moveTo ask for one to
        // the next.
        hasPath_ = false;
        cc.setMoveVelocity({});
        return;
    }
    moveTo(cc, goal, patrolSpeed);
}

// Heads for the next corner of a path when there is a navigation mesh and a path was found, and
// straight for the goal otherwise.
void AIController::moveTo(ThirdPersonController& cc, Vec3 goal, float speed) {
    Vec3 pos = transform().position();
    Vec3 next = goal;
    World* w = World::current();
    if (w && w->navMesh()) {
        const double now = rt().time().time;
        // A query is due with no path, after half a second, or once the goal has moved more than
        // 0.5 m from where the path ends. A failed query leaves hasPath_ false, so it is due again
        // next frame and still uses up budget.
        const bool due = !hasPath_ || now >= nextRepath_ || distance(goal, pathGoal_) > 0.5f;
        // Over the frame's budget, the old path (or the straight line) serves one more frame.
        if (due && frameShare().paths < kPathsPerFrame) {
            ++frameShare().paths;
            hasPath_ = w->calculatePath(pos, goal, path_) != NavPathStatus::NotFound;
            pathGoal_ = goal;
            nextRepath_ = now + kRepathInterval;
            // The path starts at the body's own position, so the first corner worth walking to is
            // the second one.
            corner_ = 1;
        }
        if (hasPath_) {
            auto corners = path_.corners();
            // Can pass several close corners in one frame. Once the last is passed, next stays at
            // the goal itself.
            while (corner_ < corners.size() && flat(corners[corner_] - pos).length() < kCornerReach)
                ++corner_;
            if (corner_ < corners.size()) next = corners[corner_];
        }
    }
    // Height is removed before normalizing, so a corner further up does not slow the walk.
    Vec3 dir = flat(next - pos).normalized();
    cc.setMoveVelocity(dir * speed);
}

void AIController::reflect(Reflect<AIController>& r) {
    r.op("setAggressiveAtFirstSight", &AIController::setAggressiveAtFirstSight);
    r.op("engageTarget", &AIController::engageTarget);
    r.op("disengage", &AIController::disengage);
    r.field("aggressiveAtFirstSight", &AIController::aggressiveAtFirstSight);
    r.field("sightDistance", &AIController::sightDistance);
    r.property("currentTarget",
               [](const AIController& a) { return Ref<GameObject>(a.currentTarget()); });
    r.property("isChasing", &AIController::isChasing);
}

// ---- AIStateMachine -------------------------------------------------------------------------

const std::string& AIStateMachine::currentStateName() const {
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::string kNone;
    // A list shortened after the start (scene data, a scenario) leaves no state to name.
    return current_ >= 0 && static_cast<std::size_t>(current_) < states.size()
               ? states[static_cast<std::size_t>(current_)].name
               : kNone;
}

// With duplicate names the first state wins; -1 means there is none.
int AIStateMachine::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void AIStateMachine::start() {
    // Names are resolved once; a misspelt state in scene data surfaces here, not per frame.
    resolved_.assign(states.size(), {});
    for (std::size_t s = 0; s < states.size(); ++s) {
        for (const AITransition& t : states[s].transitions) {
            Resolved r;
            auto resolve = [&](const std::string& n, int& out) {
                // An empty name is allowed and leaves the index at its default. An unknown one is
                // logged and stays -1, which update() takes as no change.
                if (n.empty()) return;
                out = indexOf(n);
                if (out < 0)
                    log::error("AIStateMachine on " + gameObject().path() + ": state \"" +
                               states[s].name + "\" has a transition to unknown state \"" + n +
                               "\"");
            };
            resolve(t.trueState, r.onTrue);
            resolve(t.falseState, r.onFalse);
            if (!t.decision)
                log::error("AIStateMachine on " + gameObject().path() + ": state \"" +
                           states[s].name + "\" has a transition without a decision");
            // Added even when the transition is faulty, so that entry i here always matches
            // transition i of the state.
            resolved_[s].push_back(r);
        }
    }
    if (states.empty()) return;
    int first = initialState.empty() ? 0 : indexOf(initialState);
    if (first < 0) {
        log::error("AIStateMachine on " + gameObject().path() + ": initialState \"" + initialState +
                   "\" is not a state");
        first = 0;
    }
    // Runs after all names are resolved, because onEnter listeners are called from inside it.
    enter(first);
}

// Leaves the old state before entering the new one: onExit listeners still see the old name,
// onEnter listeners the new. The first entry has no state to leave, so no onExit is raised.
void AIStateMachine::enter(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= states.size()) return;
    if (current_ >= 0 && static_cast<std::size_t>(current_) < states.size())
        states[static_cast<std::size_t>(current_)].onExit.invoke();
    // Set before onEnter is raised, so a listener that changes state again from there has the last
    // word.
    current_ = index;
    states[static_cast<std::size_t>(index)].onEnter.invoke();
}

void AIStateMachine::changeState(const std::string& name) {
    int i = indexOf(name);
    if (i < 0) {
        log::error("AIStateMachine on " + gameObject().path() + ": no state \"" + name + "\"");
        return;
    }
    // Naming the current state enters it again and raises both events, whereas update() skips a
    // change to the same state.
    enter(i);
}

void AIStateMachine::update() {
    // Both lists are checked: resolved_ is empty before start(), and states may have been altered
    // since.
    if (current_ < 0 || static_cast<std::size_t>(current_) >= resolved_.size() ||
        static_cast<std::size_t>(current_) >= states.size())
        return;
    const auto& state = states[static_cast<std::size_t>(current_)];
    const auto& res = resolved_[static_cast<std::size_t>(current_)];
    for (std::size_t i = 0; i < state.transitions.size() && i < res.size(); ++i) {
        AIDecision* d = state.transitions[i].decision.get();
        if (!d) continue;
        // An answer whose index is negative or names the current state changes nothing, and the
        // next transition is asked.
        int to = d->Decide(*this) ? res[i].onTrue : res[i].onFalse;
        if (to >= 0 && to != current_) {
            enter(to);
            // The remaining transitions belong to the state just left, so they must not be asked
            // any more.
            return;
        }
    }
}

void AIStateMachine::reflect(Reflect<AIStateMachine>& r) {
    r.op("changeState", &AIStateMachine::changeState);
    r.field("states", &AIStateMachine::states);
    r.field("initialState", &AIStateMachine::initialState);
    r.property("currentState", &AIStateMachine::currentStateName);
}

void AITransition::reflect(FieldList<AITransition>& l) {
    // Exposes the decision only by its default name, or as an empty string when there is none.
    l.property("decision", [](const AITransition& t) {
        return std::string(t.decision ? t.decision->defaultName() : "");
    });
    l.field("trueState", &AITransition::trueState);
    l.field("falseState", &AITransition::falseState);
}

void AIState::reflect(FieldList<AIState>& l) {
    l.field("name", &AIState::name);
    l.field("transitions", &AIState::transitions);
    l.field("onEnter", &AIState::onEnter);
    l.field("onExit", &AIState::onExit);
}
