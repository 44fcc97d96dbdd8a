// Enemies: sight, the aggressive switch, chasing and hitting, and the decision state machine.
#include <algorithm>

#include "thirdperson/fixture.h"

using namespace eng;

namespace {

// Puts the enemy at the origin and the player six units away along +z, in plain view. Tests start
// from this layout and change one thing, such as the player's place, its tag or the enemy's
// aggressive switch.
class AITest : public PackageTest {
  protected:
    void SetUp() override {
        PackageTest::SetUp();
        floor();
        player = &character("Player", {0, 0, 6}, "Player");
        auto& e = character("Enemy", {0, 0, 0}, "Enemy");
        enemy = &e.gameObject().addComponent<AIController>();
        enemyBody = &e;
    }
    ThirdPersonController* player = nullptr;
    ThirdPersonController* enemyBody = nullptr;
    AIController* enemy = nullptr;
};

TEST_F(AITest, an_enemy_that_is_not_aggressive_notes_the_player_but_stays_put) {
    run(2);
    // Having a target and chasing it are separate: the player is noticed even though the enemy
    // never sets off.
    EXPECT_EQ(enemy->currentTarget(), &player->gameObject());
    EXPECT_FALSE(enemy->isChasing());
    EXPECT_TRUE(nearlyEqual(enemyBody->transform().position(), {0, 0, 0}, 1e-3f));
    EXPECT_FLOAT_EQ(player->currentHealth, 100);
}

TEST_F(AITest, an_aggressive_enemy_chases_the_player_in_sight_and_hits_it_on_a_cooldown) {
    enemy->aggressiveAtFirstSight = true;
    int attacks = 0;
    auto counting = enemy->onAttack.addListener([&] { ++attacks; });
    run(3);
    EXPECT_EQ(enemy->currentTarget(), &player->gameObject());
    EXPECT_TRUE(enemy->isChasing());
    float gap = distance(enemyBody->transform().position(), player->transform().position());
    // The enemy should stop once it is in reach; the extra 0.1 allows for where its last step
    // ends.
    EXPECT_LE(gap, enemy->attackRange + 0.1f);
    EXPECT_GE(attacks, 1);
    // Ties the event to the damage: each onAttack must have cost the player exactly one
    // attackDamage.
    EXPECT_FLOAT_EQ(player->currentHealth, 100 - enemy->attackDamage * static_cast<float>(attacks));
    // About one hit per cooldown once in reach.
    int before = attacks;
    // The window is 0.05 seconds longer than two cooldowns, so the second hit does not fall on its
    // very edge.
    run(enemy->attackCooldown * 2 + 0.05);
    EXPECT_EQ(attacks - before, 2);
}

TEST_F(AITest, the_switch_is_reachable_by_name_as_the_director_sets_it) {
    // Looks the operation up by its text name and then checks the plain field, so renaming the
    // operation breaks this test.
    callOperation(enemy, enemy->typeInfo().findOperation("setAggressiveAtFirstSight"), Value(true),
                  "test");
    EXPECT_TRUE(enemy->aggressiveAtFirstSight);
}

// Each case spoils one condition for seeing the player: direction, distance, a clear line or the
// tag. The others stay as in the fixture, where the player is seen.
struct SightCase {
    const char* name;
    Vec3 playerAt;
    bool wallBetween;
    std::string playerTag;
};

class SightTest : public AITest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(SightTest, an_enemy_does_not_take_a_target_it_cannot_see) {
    const SightCase& c = GetParam();
    player->transform().setPosition(c.playerAt);
    player->gameObject().setTag(c.playerTag);
    // The wall stands halfway to the player, from z = 2.75 to 3.25 and three units high, so it
    // cuts the line between them.
    if (c.wallBetween) box("Wall", {0, 1.5f, 3}, {10, 3, 0.5f});
    // With the switch on, a target that was seen would be chased, so standing still at the end
    // confirms that none was taken.
    enemy->aggressiveAtFirstSight = true;
    run(1);
    EXPECT_EQ(enemy->currentTarget(), nullptr);
    EXPECT_TRUE(nearlyEqual(enemyBody->transform().position(), {0, 0, 0}, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(Cases, SightTest,
                         ::testing::Values(SightCase{"behind_it", {0, 0, -5}, false, "Player"},
                                           SightCase{"too_far", {0, 0, 14}, false, "Player"},
                                           SightCase{"behind_a_wall", {0, 0, 6}, true, "Player"},
                                           SightCase{
                                               "not_a_target_tag", {0, 0, 6}, false, "Untagged"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AITest, a_patrolling_enemy_walks_its_waypoints_in_turn) {
    player->transform().setPosition({30, 0, 30});  // out of sight
    auto& a = rt.createObject("A");
    a.transform().setPosition({3, 0, 0});
    auto& b = rt.createObject("B");
    b.transform().setPosition({3, 0, 3});
    enemy->waypoints = {&a, &b};
    // Records each waypoint as the enemy comes within reach of it.
    std::string visits;
    // Remembers the last waypoint reached, also while the enemy is between the two, so staying
    // near one for many frames adds a single letter.
    char last = 0;
    for (int i = 0; i < 60 * 8; ++i) {
        rt.frame(1.0 / 60);
        Vec3 at = enemyBody->transform().position();
        // The waypoints are three units apart, so the two 0.6 circles cannot overlap and the order
        // of these checks does not matter.
        char near = distance(at, a.transform().position()) < 0.6f   ? 'A'
                    : distance(at, b.transform().position()) < 0.6f ? 'B'
                                                                    : 0;
        if (near && near != last) visits += near;
        if (near) last = near;
    }
    // The second A shows that the patrol starts over after its last waypoint.
    EXPECT_EQ(visits.substr(0, 3), "ABA");
}

TEST(AINavigation, a_patrol_goes_round_a_wall_over_the_navigation_mesh) {
    setPrefs(PrefStore::inMemory());
    Runtime rt;
    World world(rt);
    world.navCacheDir.clear();
    auto box = [&](const char* name, Vec3 centre, Vec3 size) {
        auto& o = rt.createObject(name);
        o.transform().setPosition(centre);
        o.addComponent<BoxCollider>().size = size;
    };
    box("Floor", {0, -0.5f, 0}, {16, 1, 16});
    box("Wall", {-1, 1, 0}, {10, 2, 0.4f});  // open only at x > 4
    auto& body = rt.createObject("Enemy").addComponent<ThirdPersonController>();
    // Start and goal share x = -2 on opposite sides of the wall, so the straight way is blocked.
    body.transform().setPosition({-2, 0, -3});
    auto& ai = body.gameObject().addComponent<AIController>();
    auto& goal = rt.createObject("Goal");
    goal.transform().setPosition({-2, 0, 3});
    ai.waypoints = {&goal};
    // Baking comes after the floor and the wall are placed, because the mesh has to take both into
    // account.
    ASSERT_TRUE(world.bakeNavigation());
    ASSERT_NE(world.navMesh(), nullptr);
    // Keeps the smallest distance over 12 seconds of frames, so the test passes even if the enemy
    // does not rest on the goal. The start value is larger than any distance across the 16 by 16
    // floor.
    float closest = 100;
    for (int i = 0; i < 60 * 12; ++i) {
        rt.frame(1.0 / 60);
        closest =
            std::min(closest, distance(body.transform().position(), goal.transform().position()));
    }
    EXPECT_LT(closest, 0.6f);
}

// A decision that reads the controller's target, as the game's holding decision does.
bool g_playerArmed = false;
class TargetAndArmed : public AIDecision {
  public:
    std::string_view defaultName() const override { return "Target And Armed?"; }
    // Answers true only with a controller, a target and the armed flag together; a missing
    // controller counts as no.
    bool Decide(AIStateMachine& fsm) override {
        AIController* ai = fsm.aiController();
        return ai && ai->currentTarget() && g_playerArmed;
    }
};

TEST_F(AITest, the_state_machine_moves_on_when_a_decision_answers_and_runs_the_state) {
    // The flag is a global that outlives each test, so it is set here rather than taken as an
    // earlier test left it.
    g_playerArmed = false;
    auto& fsm = enemy->gameObject().addComponent<AIStateMachine>();
    auto decision = std::make_shared<TargetAndArmed>();
    fsm.states.resize(2);
    fsm.states[0].name = "Calm";
    // Both states ask the same decision but use opposite answers: true leads from Calm to Fight,
    // false from Fight back to Calm.
    fsm.states[0].transitions.push_back({decision, "Fight", ""});
    fsm.states[1].name = "Fight";
    fsm.states[1].transitions.push_back({decision, "", "Calm"});
    // The aggressive switch stays off here, so the chase has to come from this event on entering
    // the state.
    fsm.states[1].onEnter.addPersistent(*enemy, "engageTarget");
    fsm.states[1].onExit.addPersistent(*enemy, "disengage");

    run(1);
    EXPECT_EQ(fsm.currentStateName(), "Calm");
    EXPECT_FALSE(enemy->isChasing());

    g_playerArmed = true;
    // Three seconds leave time to cross the six units and land a hit, which the health check below
    // needs.
    run(3);
    EXPECT_EQ(fsm.currentStateName(), "Fight");
    EXPECT_TRUE(enemy->isChasing());
    EXPECT_LT(player->currentHealth, 100);

    g_playerArmed = false;
    // A tenth of a second is about six frames, so leaving the state has to end the chase promptly.
    run(0.1);
    EXPECT_EQ(fsm.currentStateName(), "Calm");
    EXPECT_FALSE(enemy->isChasing());
}

TEST_F(AITest, a_transition_to_an_unknown_state_is_reported_once_at_start) {
    auto& fsm = enemy->gameObject().addComponent<AIStateMachine>();
    fsm.states.resize(1);
    fsm.states[0].name = "Calm";
    fsm.states[0].transitions.push_back({std::make_shared<TargetAndArmed>(), "Fihgt", ""});
    // With the flag set and the player in view the decision answers true, so the bad transition is
    // really attempted. The state must hold, and the message must not repeat with every frame.
    g_playerArmed = true;
    run(1);
    EXPECT_EQ(fsm.currentStateName(), "Calm");
    EXPECT_EQ(
        logSink->count("AIStateMachine on Enemy: state \"Calm\" has a transition to unknown state "
                       "\"Fihgt\""),
        1u);
}

}  // namespace
