/*
 * Checks which Enter, Stay and Exit events a world reports when bodies overlap a trigger. The
 * tests set up poses or switches, call step and then read triggerEvents, which holds the events of
 * that step. TriggerFixture supplies one trigger and one character for the tests that move,
 * disable or destroy them. The other tests build their own world to try pairs of body kinds, a
 * falling and a resting ball and several pairs at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "helpers.h"

using namespace eng;
using physics_test::box;
using physics_test::capsule;
using physics_test::position;
using physics_test::sphere;

namespace {

constexpr float kDt = 0.02f;

// A static trigger box 2 m wide at the origin and a kinematic character capsule beside it.
class TriggerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        BodyDesc t = box({0, 0, 0}, {1, 1, 1});
        t.isTrigger = true;
        t.userData = 7;
        trigger = world.createBody(t);
        BodyDesc c = capsule({-3, 0, 0}, 0.3f, 1.8f);
        c.userData = 9;
        character = world.createBody(c);
        ASSERT_TRUE(trigger && character);
    }

    // Phases of this step's events, which must all be about the trigger and the character.
    std::vector<TriggerPhase> phases() {
        std::vector<TriggerPhase> out;
        for (const TriggerEvent& e : world.triggerEvents()) {
            EXPECT_EQ(e.trigger, trigger);
            EXPECT_EQ(e.other, character);
            EXPECT_EQ(e.triggerUser, 7u);
            EXPECT_EQ(e.otherUser, 9u);
            out.push_back(e.phase);
        }
        return out;
    }

    void moveCharacter(float x) { world.setPose(character, {x, 0, 0}, Quat::identity()); }

    PhysicsWorld world;
    BodyId trigger, character;
};

using Phases = std::vector<TriggerPhase>;
const Phases kNone{};
const Phases kEnter{TriggerPhase::Enter};
const Phases kStay{TriggerPhase::Stay};
const Phases kExit{TriggerPhase::Exit};

TEST_F(TriggerFixture, kinematic_capsule_walking_through_gets_enter_stay_exit) {
    // Steps of 0.4 m keep every pose at least 0.1 m clear of the touching distance (|x| = 1.3).
    for (int k = 0; k <= 15; ++k) {
        const float x = -3.0f + 0.4f * static_cast<float>(k);
        const bool inside = std::fabs(x) < 1.3f;
        // The previous pose is one 0.4 m step back, and k > 0 rules it out for the first pose.
        // Enter is due at k = 5 (x = -1.0), Stay from there up to k = 10 (x = 1.0) and Exit at k =
        // 11 (x = 1.4).
        const bool wasInside = k > 0 && std::fabs(x - 0.4f) < 1.3f;
        moveCharacter(x);
        world.step(kDt);
        Phases want = inside ? (wasInside ? kStay : kEnter) : (wasInside ? kExit : kNone);
        EXPECT_EQ(phases(), want) << "at x = " << x;
    }
}

TEST_F(TriggerFixture, standing_still_inside_keeps_staying) {
    moveCharacter(0);
    world.step(kDt);
    EXPECT_EQ(phases(), kEnter);
    for (int i = 0; i < 200; ++i) {  // past Bullet's sleeping time
        world.step(kDt);
        ASSERT_EQ(phases(), kStay) << "step " << i;
    }
}

struct RemovalCase {
    const char* name;
    bool removeTrigger;  // else the character
    bool destroy;        // else disable
};

// Takes its parameter through WithParamInterface, because TestWithParam would bring in
// ::testing::Test a second time beside the one from TriggerFixture.
class TriggerRemoval : public TriggerFixture, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(TriggerRemoval, body_removed_while_inside_exits_once) {
    const RemovalCase& c = GetParam();
    moveCharacter(0);
    world.step(kDt);
    ASSERT_EQ(phases(), kEnter);
    world.step(kDt);
    ASSERT_EQ(phases(), kStay);

    BodyId target = c.removeTrigger ? trigger : character;
    if (c.destroy) {
        world.destroyBody(target);
    } else {
        world.setEnabled(target, false);
    }
    world.step(kDt);
    // The Exit names the body even if it is gone, with the user data it had.
    EXPECT_EQ(phases(), kExit);
    // A further step shows that the Exit is given once and not repeated.
    world.step(kDt);
    EXPECT_EQ(phases(), kNone);

    // A disabled body comes back at its old pose, still overlapping the other, so enabling it
    // counts as a new Enter without a move. A destroyed one has nothing to bring back.
    if (!c.destroy) {
        world.setEnabled(target, true);
        world.step(kDt);
        EXPECT_EQ(phases(), kEnter);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerRemoval,
                         ::testing::Values(RemovalCase{"disable_character", false, false},
                                           RemovalCase{"disable_trigger", true, false},
                                           RemovalCase{"destroy_character", false, true},
                                           RemovalCase{"destroy_trigger", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TriggerFixture, turning_the_trigger_into_a_solid_exits) {
    moveCharacter(0);
    world.step(kDt);
    // As a solid the box still overlaps the character, so the Exit comes from the change of role
    // and not from the two moving apart. Switching back starts again with Enter, not Stay.
    world.setTrigger(trigger, false);
    world.step(kDt);
    EXPECT_EQ(phases(), kExit);
    world.setTrigger(trigger, true);
    world.step(kDt);
    EXPECT_EQ(phases(), kEnter);
}

struct PairCase {
    const char* name;
    BodyKind triggerKind;
    BodyKind otherKind;
    bool otherIsTrigger;
    bool fires;
};

class TriggerPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(TriggerPairs, overlap_fires_only_for_pairs_that_should_see_each_other) {
    const PairCase& c = GetParam();
    PhysicsWorld world;
    // With gravity off nothing pulls the dynamic bodies away, and the sphere at x = 0.5 reaches
    // well into the box, so each pair overlaps in the first step and the kinds alone decide.
    world.setGravity({0, 0, 0});
    BodyDesc t = box({0, 0, 0}, {1, 1, 1}, c.triggerKind);
    t.isTrigger = true;
    BodyId trig = world.createBody(t);
    BodyDesc o = sphere({0.5f, 0, 0}, 0.5f, c.otherKind);
    o.isTrigger = c.otherIsTrigger;
    BodyId other = world.createBody(o);
    world.step(kDt);

    auto events = world.triggerEvents();
    if (!c.fires) {
        EXPECT_TRUE(events.empty());
        return;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, TriggerPhase::Enter);
    EXPECT_EQ(events[0].trigger, trig);
    EXPECT_EQ(events[0].other, other);
}

using K = BodyKind;
// An overlap is reported when one body is a trigger, the other is not, and at least one of the two
// is not static.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerPairs,
    ::testing::Values(PairCase{"static_trigger_kinematic", K::Static, K::Kinematic, false, true},
                      PairCase{"static_trigger_dynamic", K::Static, K::Dynamic, false, true},
                      PairCase{"kinematic_trigger_static", K::Kinematic, K::Static, false, true},
                      PairCase{"kinematic_trigger_kinematic", K::Kinematic, K::Kinematic, false,
                               true},
                      PairCase{"dynamic_trigger_static", K::Dynamic, K::Static, false, true},
                      PairCase{"static_trigger_static", K::Static, K::Static, false, false},
                      PairCase{"trigger_in_static_trigger", K::Static, K::Kinematic, true, false},
                      PairCase{"trigger_in_dynamic_trigger", K::Dynamic, K::Dynamic, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Triggers, never_push_a_falling_ball_but_report_it) {
    PhysicsWorld world;
    BodyDesc t = box({0, 0, 0}, {1, 1, 1});
    t.isTrigger = true;
    BodyId trig = world.createBody(t);
    BodyId ball = world.createBody(sphere({0, 3, 0}, 0.25f));

    std::vector<TriggerPhase> seen;
    const int n = 60;
    for (int i = 0; i < n; ++i) {
        world.step(kDt);
        for (const TriggerEvent& e : world.triggerEvents()) {
            EXPECT_EQ(e.trigger, trig);
            EXPECT_EQ(e.other, ball);
            // Collapses runs of the same phase, so the many Stay steps count as one and the list
            // shows the order of the phases.
            if (seen.empty() || seen.back() != e.phase) seen.push_back(e.phase);
        }
    }
    EXPECT_EQ(seen, (Phases{TriggerPhase::Enter, TriggerPhase::Stay, TriggerPhase::Exit}));
    // The free-fall sum for 60 steps: 9.81 * 0.0004 * 1830 = 7.18 m, down to y = -4.18, well below
    // the trigger's lower face at -1. Meeting it to 1e-3 shows that the trigger took no speed from
    // the ball.
    const float drop = 9.81f * kDt * kDt * n * (n + 1) * 0.5f;
    EXPECT_NEAR(position(world, ball).y, 3.0f - drop, 1e-3f);
}

TEST(Triggers, ball_resting_inside_a_trigger_keeps_staying_while_asleep) {
    PhysicsWorld world;
    world.createBody(box({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyDesc t = box({0, 1, 0}, {1, 1, 1});
    t.isTrigger = true;
    world.createBody(t);
    // The ball starts at its rest height on the floor, inside the trigger, which reaches from y =
    // 0 to 2. The trigger also touches the floor's top, but two static bodies give no event, so
    // one event per step is expected.
    world.createBody(sphere({0, 0.5f, 0}, 0.5f));
    world.step(kDt);
    ASSERT_EQ(world.triggerEvents().size(), 1u);
    for (int i = 0; i < 300; ++i) {
        world.step(kDt);
        ASSERT_EQ(world.triggerEvents().size(), 1u) << "step " << i;
        ASSERT_EQ(world.triggerEvents()[0].phase, TriggerPhase::Stay);
    }
}

TEST(Triggers, events_of_many_pairs_come_in_a_stable_order) {
    PhysicsWorld world;
    std::vector<BodyId> triggers;
    for (int i = 0; i < 3; ++i) {
        BodyDesc t = box({i * 5.0f, 0, 0}, {1, 1, 1});
        t.isTrigger = true;
        triggers.push_back(world.createBody(t));
    }
    std::vector<BodyId> chars;
    // The characters are created from the last trigger to the first, against the triggers' own
    // order, so sorted events cannot come from the order in which the characters were added.
    for (int i = 2; i >= 0; --i)
        chars.push_back(world.createBody(capsule({i * 5.0f, 0, 0}, 0.3f, 1.8f)));
    world.step(kDt);
    auto events = world.triggerEvents();
    ASSERT_EQ(events.size(), 3u);
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_LT(events[i - 1].trigger.index, events[i].trigger.index);
    }
}

}  // namespace
