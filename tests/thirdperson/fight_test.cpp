// Bouts: punches in and out of reach, blocks, knock-outs, the opponent's behaviour, health
// bars, and ammunition pick-up points.
#include "thirdperson/fight.h"

#include <gtest/gtest.h>

#include <string>

#include "thirdperson/fixture.h"

using namespace eng;

namespace {

// Two fighters 1 m apart, each the other's opponent, with a counter for each one's knock-outs. No
// bout is running after SetUp, so a test starts one itself with bout().
class FightTest : public PackageTest {
  protected:
    void SetUp() override {
        PackageTest::SetUp();
        floor();
        auto& p = character("Player", {0, 0, 0}, "Player");
        auto& o = character("Boxer", {0, 0, 1}, "Enemy");
        player = &p.gameObject().addComponent<MeleeFighter>();
        boxer = &o.gameObject().addComponent<MeleeFighter>();
        player->opponent = boxer;
        boxer->opponent = player;
        outs[0] = player->onKnockedOut.addListener([this] { ++playerOut; });
        outs[1] = boxer->onKnockedOut.addListener([this] { ++boxerOut; });
        run(0.05);
    }
    // Each fighter keeps its own bout, so both have to be started. Calling it again after a
    // knock-out begins a fresh bout.
    void bout() {
        player->StartBout();
        boxer->StartBout();
    }
    MeleeFighter* player = nullptr;
    MeleeFighter* boxer = nullptr;
    int playerOut = 0, boxerOut = 0;
    Connection outs[2];
};

// Health starts at 100, so the cases below stand for a loss of 12 in reach, 3 through a block and
// 0 out of reach.
struct PunchCase {
    const char* name;
    float gap;  ///< metres between the fighters
    bool block;
    float health;  ///< the opponent's after one punch
};
class PunchTest : public FightTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(PunchTest, a_punch_hurts_an_opponent_in_reach_less_through_a_block) {
    const PunchCase c = GetParam();
    // No frame runs between this move and the checks, so reach, block and damage must all be
    // settled inside the Punch call.
    boxer->transform().setPosition({0, 0, c.gap});
    bout();
    if (c.block) boxer->BlockDown();
    player->Punch();
    EXPECT_FLOAT_EQ(boxer->health(), c.health);
    EXPECT_EQ(player->getComponent<Animator>()->currentState(), "Punch");
}

INSTANTIATE_TEST_SUITE_P(Punches, PunchTest,
                         ::testing::Values(PunchCase{"in_reach", 1, false, 88},
                                           PunchCase{"blocked", 1, true, 97},
                                           PunchCase{"out_of_reach", 2, false, 100}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(FightTest, punches_wait_for_the_cooldown_and_need_a_bout) {
    // Before StartBout a punch does nothing, and it must not start the cooldown either: the first
    // punch of the bout below still lands.
    player->Punch();
    EXPECT_FLOAT_EQ(boxer->health(), 100);
    bout();
    player->Punch();
    // Falls in the same frame as the punch before it and is dropped: 100 - 12 = 88, not 76.
    player->Punch();
    EXPECT_FLOAT_EQ(boxer->health(), 88);
    // 36 frames, long enough for the cooldown to pass, so the next punch lands and 88 becomes 76.
    run(0.6);
    player->Punch();
    EXPECT_FLOAT_EQ(boxer->health(), 76);
}

TEST_F(FightTest, the_last_punch_knocks_out_once_and_ends_the_bout_for_the_beaten) {
    bout();
    // Nine punches of 12 are enough: eight leave 4 and the ninth brings the health to zero. The
    // other three hit a beaten fighter and must not announce a second knock-out. The 0.55 s
    // between them outlasts the cooldown.
    for (int i = 0; i < 12; ++i) {
        player->Punch();
        run(0.55);
    }
    EXPECT_EQ(boxerOut, 1);
    EXPECT_EQ(playerOut, 0);
    EXPECT_FALSE(boxer->inBout());
    EXPECT_EQ(boxer->getComponent<Animator>()->currentState(), "KnockedOut");
    bout();  // a new bout starts at full health
    EXPECT_FLOAT_EQ(boxer->health(), 100);
}

TEST_F(FightTest, the_opponent_walks_up_and_punches_until_the_player_is_out) {
    boxer->transform().setPosition({0, 0, 6});
    // Only the boxer gets a FightAI. The player never punches back, so the bout can end one way
    // only.
    boxer->gameObject().addComponent<FightAI>();
    bout();
    // Three seconds are for closing the 6 m gap to punching distance; the thirty after that are
    // for wearing the player down.
    run(3);
    EXPECT_LT(distance(boxer->transform().position(), player->transform().position()), 1.6f);
    run(30);
    EXPECT_EQ(playerOut, 1);
    EXPECT_LT(player->health(), 1);
    EXPECT_FALSE(player->inBout());
}

TEST_F(FightTest, a_health_bar_shows_the_share_of_health_left) {
    auto& canvas = rt.createObject("Canvas");
    auto& img = rt.createObject("Bar", &canvas).addComponent<Image>();
    auto& bar = canvas.addComponent<HealthBar>();
    // The bar reads the body's ThirdPersonController, not the MeleeFighter, so the punch has to
    // show up in the controller's health: 88 of 100 fills 0.88 of the image.
    bar.character = boxer->getComponent<ThirdPersonController>();
    bar.fill = &img;
    bout();
    player->Punch();
    run(0.05);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.88f);
}

TEST_F(FightTest, a_pick_up_point_adds_rounds_once_and_switches_off) {
    auto& sling = rt.createObject("Sling").addComponent<ShooterWeapon>();
    auto& point = rt.createObject("Pebbles");
    point.transform().setPosition({3, 0, 0});
    auto& box = point.addComponent<BoxCollider>();
    box.isTrigger = true;
    // Centred on x = 3, the trigger spans x from 2.5 to 3.5, across the path of a player walking
    // along +x from the origin.
    box.size = {1, 2, 1};
    auto& effect = rt.createObject("Sparkle", &point);
    auto& pickup = point.addComponent<AmmoPickup>();
    pickup.weapon = &sling;
    pickup.amount = 4;
    pickup.effect = &effect;
    int picked = 0;
    Connection keep = pickup.onPickedUp.addListener([&] { ++picked; });
    auto* walker = player->getComponent<ThirdPersonController>();
    walker->gameObject().addComponent<Rigidbody>().setKinematic(true);
    // This character has no ThirdPersonInput, so the test hands it the walking direction directly.
    walker->setMoveInput({1, 0, 0});
    run(2);
    EXPECT_EQ(picked, 1);
    // The sling started empty, so 4 means the amount was added exactly once. The new count also
    // goes to the preference store.
    EXPECT_EQ(sling.ammoCount(), 4);
    EXPECT_EQ(prefs().getInt("Pebbles"), 4);
    // The collider and the effect are switched off one by one; the check on the effect reads its
    // own flag, not its parent's.
    EXPECT_FALSE(box.enabled());
    EXPECT_FALSE(effect.activeSelf());
}

}  // namespace
