// The player hub and the seats: offering, sitting and standing, the seat's step, the
// first-mission balloon rule, the hub's start-up, and pupils that sit from the start.
#include "interactions/sitting_area.h"

#include <gtest/gtest.h>

#include <string>

#include "audio/main_button_handler.h"
#include "core/prefs_keys.h"
#include "game/support/guidance_scene.h"
#include "interactions/character_manager.h"
#include "thirdperson/weapons.h"

namespace {

using guidance::SchoolTest;

// Joins the hub, a seat and the player without physics: tests call the area's
// InsideSittingCollider and ExitSittingCollider themselves, then press through hub->onSitting and
// hub->OnStanding. Entering adds the seat's listeners to the hub's OnSit and OnStand, and a press
// reaches a seat only through them. SetUp adds the hub without running a frame after it, so a test
// can still store prefs that the hub reads when it starts.
class SeatTest : public SchoolTest {
  protected:
    void SetUp() override {
        SchoolTest::SetUp();
        // Centre -0.5 with height 1 puts the top face at y 0, level with the player's feet.
        object("Floor", {0, -0.5f, 0}).addComponent<eng::BoxCollider>().size = {30, 1, 30};
        body = &player->addComponent<ThirdPersonController>();
        sitButton = &object("SitButton");
        // Hidden at first, so that finding it active later proves that a seat was offered.
        sitButton->setActive(false);
        eng::GameObject& sling = object("Slingshot", {}, player);
        ammoLabel = &object("Ammo").addComponent<eng::Text>();
        slingshot = &sling.addComponent<ShooterWeapon>();
        slingshot->ammoText = ammoLabel;
        // The order counts: tools[0], [1] and [2] go into the matching hub fields below. All start
        // hidden, so HubStart can tell an unlocked tool from an untouched one.
        for (const char* n : {"Pebbles", "Basketball", "Balloons"}) {
            tools.push_back(&object(n));
            tools.back()->setActive(false);
        }
        hub = &player->addComponent<CharacterManager>();
        hub->SittingButton = sitButton;
        hub->SlingShot = slingshot;
        hub->PebbleCollector = tools[0];
        hub->BasketBall = tools[1];
        hub->BallonFilling = tools[2];
        failPopup = &object("FailPopup");
        failPopup->setActive(false);
        // BalloonRule reads failPopup, so the manager has to point at this object before a failure
        // is reported.
        lm->MissionFailPopup = failPopup;
    }

    // The seat of the fixture's mission, with two buttons to lock: one plain, one whose
    // interactability is a stored flag. Its stand point starts hidden, so that standing up is
    // seen to show it.
    SittingArea& missionSeat() {
        buildGiver(0, {"Sit down, please."}, {"Yes."});
        buildMissions(0);
        seat = seatArea;
        stand = seat->PointtoStand.get();
        stand->setActive(false);
        plain = &object("Inventory").addComponent<eng::Button>();
        eng::GameObject& shopObj = object("Shop");
        shop = &shopObj.addComponent<eng::Button>();
        shopObj.addComponent<MainButtonHandler>().buttonPlayerPref = "ShopOpen";
        // These take indices 0 and 1. A null pushed after them is therefore reported as
        // buttonsToDeactive[2].
        seat->buttonsToDeactive = {plain, shop};
        // Runs the start-up of the components added so far, the hub included. Prefs meant for that
        // start-up must be stored before missionSeat is called.
        frames(1);
        return *seat;
    }
    // Reads the collider's own flag, not whether the object is active. The object must have a
    // collider, since the result is dereferenced unchecked.
    bool colliderOn(eng::GameObject& o) { return o.getComponent<eng::Collider>()->enabled(); }

    ThirdPersonController* body = nullptr;
    CharacterManager* hub = nullptr;
    eng::GameObject* sitButton = nullptr;
    ShooterWeapon* slingshot = nullptr;
    eng::Text* ammoLabel = nullptr;
    std::vector<eng::GameObject*> tools;
    eng::GameObject* failPopup = nullptr;
    // This pointer and the three after it stay null until missionSeat runs, so tests that skip it,
    // such as HubStart, must not use them.
    SittingArea* seat = nullptr;
    eng::GameObject* stand = nullptr;
    eng::Button* plain = nullptr;
    eng::Button* shop = nullptr;
};

TEST_F(SeatTest, the_sit_button_outside_every_seat_area_does_nothing) {
    missionSeat();
    int sits = 0;
    // Listens on the event itself, so a count of 0 shows that the hub does not even raise OnSit
    // while no area is entered.
    auto counting = hub->OnSit.addListener([&] { ++sits; });
    hub->onSitting();
    hub->OnStanding();
    EXPECT_EQ(sits, 0);
    EXPECT_FALSE(hub->characterSetOnSit);
    EXPECT_EQ(player->transform().parent(), nullptr);
}

TEST_F(SeatTest, entering_offers_the_seat_and_leaving_withdraws_it) {
    SittingArea& s = missionSeat();
    s.InsideSittingCollider();
    EXPECT_TRUE(sitButton->activeSelf());
    EXPECT_TRUE(hub->isInsideAnyArea);
    // Exact counts matter: a listener left behind or added twice would make one press run the same
    // seat more than once.
    EXPECT_EQ(hub->OnSit.runtimeCount(), 1u);
    EXPECT_EQ(hub->OnStand.runtimeCount(), 1u);
    s.ExitSittingCollider();
    EXPECT_FALSE(sitButton->activeSelf());
    EXPECT_FALSE(hub->isInsideAnyArea);
    EXPECT_EQ(hub->OnSit.runtimeCount(), 0u);
    EXPECT_EQ(hub->OnStand.runtimeCount(), 0u);
}

TEST_F(SeatTest, sitting_places_and_parents_the_player_and_locks_the_seat) {
    // With mission 0 and no balloon, sitting would also fail the mission, as BalloonRule shows.
    // The stored balloon keeps that out of this test.
    eng::prefs().setInt(prefkey::Ballon, 1);
    SittingArea& s = missionSeat();
    eng::Transform& sitAt = s.PointtoSit->transform();
    // A yaw far from the seat's, so the 90 expected below can only come from sitting and not from
    // the way the player already faced.
    player->transform().setEulerAngles({0, 200, 0});
    s.InsideSittingCollider();
    hub->onSitting();

    EXPECT_TRUE(log->contains("i am setting character on sitting point"));
    EXPECT_TRUE(s.isInSittingArea);
    EXPECT_TRUE(hub->characterSetOnSit);
    EXPECT_FALSE(sitButton->activeSelf());
    EXPECT_EQ(player->transform().parent(), &sitAt);
    EXPECT_LT(eng::distance(player->transform().position(), sitAt.position()), 1e-4f);
    EXPECT_NEAR(player->transform().eulerAngles().y, 90, 1e-2f);
    EXPECT_FALSE(colliderOn(*desk));
    EXPECT_FALSE(colliderOn(*seatFrame));
    EXPECT_FALSE(plain->interactable);
    EXPECT_FALSE(shop->interactable);

    // While seated, the area's own enter and exit do nothing.
    s.ExitSittingCollider();
    // The listener has to survive the exit: if leaving removed it while the player is seated,
    // OnStanding would reach no seat and the player would stay parented to the sit point.
    EXPECT_EQ(hub->OnStand.runtimeCount(), 1u);
    EXPECT_TRUE(hub->isInsideAnyArea);
}

TEST_F(SeatTest, standing_reverses_it_and_asks_flagged_buttons_their_key) {
    eng::prefs().setInt(prefkey::Ballon, 1);
    SittingArea& s = missionSeat();
    s.InsideSittingCollider();
    hub->onSitting();
    // Taken after sitting, so standing is compared with the seated yaw and not with the one the
    // player arrived with.
    const float yaw = player->transform().eulerAngles().y;
    hub->OnStanding();

    EXPECT_TRUE(log->contains("i am setting character on standing"));
    EXPECT_FALSE(hub->characterSetOnSit);
    EXPECT_FALSE(s.isInSittingArea);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_LT(eng::distance(player->transform().position(), stand->transform().position()), 1e-4f);
    EXPECT_NEAR(player->transform().eulerAngles().y, yaw, 1e-2f);  // rotation kept
    EXPECT_TRUE(stand->activeSelf());
    EXPECT_TRUE(colliderOn(*desk));
    EXPECT_TRUE(colliderOn(*seatFrame));
    EXPECT_TRUE(plain->interactable);
    EXPECT_FALSE(shop->interactable);       // "ShopOpen" holds 0
    EXPECT_FALSE(sitButton->activeSelf());  // standing does not offer the seat again

    // The key is asked at each standing: 0 left the shop locked the first time, 1 unlocks it now.
    // The area is not entered again, because standing keeps the seat's listeners on the hub.
    eng::prefs().setInt("ShopOpen", 1);
    hub->onSitting();
    hub->OnStanding();
    EXPECT_TRUE(shop->interactable);
}

TEST_F(SeatTest, sitting_completes_the_seats_step_when_it_is_the_active_step) {
    eng::prefs().setInt(prefkey::Ballon, 1);
    SittingArea& s = missionSeat();
    missions->StartMission(0);
    ASSERT_TRUE(eng::ui::click(*accept));
    // Checks the premise: if the step were not active, the sit below would advance nothing, as the
    // next test shows.
    ASSERT_TRUE(seatStep->StepActive);
    s.InsideSittingCollider();
    hub->onSitting();
    EXPECT_FALSE(seatStep->StepActive);
    EXPECT_TRUE(missions->AllMission[0].AllSteps[0].stepCompleted);
    EXPECT_TRUE(log->contains("Mission Completed"));
    // The seat's step ends the mission, so the stored mission number moves from 0 to 1.
    EXPECT_EQ(eng::prefs().getInt(prefkey::Mission), 1);
}

TEST_F(SeatTest, sitting_at_a_seat_whose_step_is_not_active_advances_nothing) {
    eng::prefs().setInt(prefkey::Ballon, 1);
    SittingArea& s = missionSeat();
    s.InsideSittingCollider();
    hub->onSitting();
    EXPECT_TRUE(s.isInSittingArea);
    // No mission was started. The seat still raises its step's completeEvent, as the test of the
    // missing points counts, but the mission's own record stays open.
    EXPECT_FALSE(missions->AllMission[0].AllSteps[0].stepCompleted);
    EXPECT_FALSE(log->contains("Mission Completed"));
    EXPECT_EQ(eng::prefs().getInt(prefkey::Mission), 0);
}

TEST_F(SeatTest, one_press_runs_every_entered_seat_and_leaving_either_clears_both) {
    eng::prefs().setInt(prefkey::Ballon, 1);
    SittingArea& a = missionSeat();
    eng::GameObject& frame =
        kit::solid(rt, "Bench", nullptr, {-3, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, palette::kChair);
    SittingArea& b = school::buildSeat(rt, frame, *desk, "bench", -2, 0, {});
    frames(1);

    // The order of entering is the order of the listeners: on the press a seats the player first,
    // then b moves them to its own point.
    a.InsideSittingCollider();
    b.InsideSittingCollider();
    hub->onSitting();
    EXPECT_TRUE(a.isInSittingArea);
    EXPECT_TRUE(b.isInSittingArea);
    EXPECT_EQ(player->transform().parent(), &b.PointtoSit->transform());  // the last one wins
    hub->OnStanding();
    EXPECT_FALSE(a.isInSittingArea);
    EXPECT_FALSE(b.isInSittingArea);
    b.ExitSittingCollider();
    // Leaving b alone empties both events: an exit clears the listeners of every seat, not just
    // its own.
    EXPECT_EQ(hub->OnSit.runtimeCount(), 0u);
    EXPECT_EQ(hub->OnStand.runtimeCount(), 0u);
    // Leaving also cleared this flag, and without it the hub would not raise OnSit at all. Forcing
    // it makes the check below depend on the listeners alone.
    hub->isInsideAnyArea = true;  // a's area is still entered, but its listeners are gone
    hub->onSitting();
    EXPECT_FALSE(a.isInSittingArea);
}

// One row of the rule: the stored mission and balloon, and whether sitting must then bring up the
// failure popup.
struct BalloonCase {
    const char* name;
    int mission, ballon;
    bool fails;
};

// Each row gets a new fixture and so a new hub, which starts the once-only report afresh.
class BalloonRule : public SeatTest, public ::testing::WithParamInterface<BalloonCase> {};

TEST_P(BalloonRule, sitting_in_the_first_mission_without_a_balloon_fails_it_once) {
    const BalloonCase& c = GetParam();
    eng::prefs().setInt(prefkey::Mission, c.mission);
    eng::prefs().setInt(prefkey::Ballon, c.ballon);
    SittingArea& s = missionSeat();
    s.InsideSittingCollider();
    hub->onSitting();
    seconds(0.5);  // the failure popup follows 0.25 real seconds after the report
    EXPECT_EQ(failPopup->activeSelf(), c.fails);
    if (!c.fails) return;

    // Reported once in the hub's life: standing and sitting again does not fail again.
    failPopup->setActive(false);
    // The failure stops game time, so the scale is put back before the player stands and sits
    // again.
    rt.setTimeScale(1);
    hub->OnStanding();
    frames(2);
    hub->onSitting();
    seconds(0.5);
    EXPECT_FALSE(failPopup->activeSelf());
}

// Only mission 0 together with balloon 0 fails; the other rows change one value each. The name
// becomes the test's suffix, so it has to be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Hub, BalloonRule,
                         ::testing::Values(BalloonCase{"mission0_no_balloon", 0, 0, true},
                                           BalloonCase{"mission1_no_balloon", 1, 0, false},
                                           BalloonCase{"mission0_with_balloon", 0, 1, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Stored values going into the hub's start-up, and the tool state and ammo text expected after it.
struct StartCase {
    const char* name;
    int mission;
    int pebbles;  ///< -1: no key stored
    bool toolsOn;
    const char* label;
};

class HubStart : public SeatTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(HubStart, loads_the_pebbles_and_unlocks_the_tools_after_mission_ten) {
    const StartCase& c = GetParam();
    eng::prefs().setInt(prefkey::Mission, c.mission);
    // For -1 nothing is written, which tests a missing key and not a stored 0; both the count and
    // the label must then read 0.
    if (c.pebbles >= 0) eng::prefs().setInt(prefkey::Pebbles, c.pebbles);
    frames(1);
    // SetUp never assigns cc: the hub finds the controller on its own object while starting.
    EXPECT_EQ(hub->cc.get(), body);
    EXPECT_EQ(slingshot->ammoCount(), c.pebbles < 0 ? 0 : c.pebbles);
    EXPECT_EQ(ammoLabel->text, c.label);
    for (auto* t : tools) EXPECT_EQ(t->activeSelf(), c.toolsOn) << t->name();
}

// Missions 10 and 11 sit on either side of the limit: the tools stay hidden at 10 and appear at
// 11.
INSTANTIATE_TEST_SUITE_P(Hub, HubStart,
                         ::testing::Values(StartCase{"no_pebbles_key", 0, -1, false, "0"},
                                           StartCase{"mission10_keeps_the_tools", 10, 7, false,
                                                     "7"},
                                           StartCase{"mission11_unlocks_them", 11, 3, true, "3"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SeatTest, a_second_hub_destroys_its_own_object) {
    eng::GameObject& twin = object("PlayerTwin");
    twin.addComponent<CharacterManager>();
    frames(1);
    EXPECT_EQ(CharacterManager::instance.get(), hub);
    // The fixture's hub was there first and keeps the instance. The twin removes its whole object,
    // not just the component.
    EXPECT_EQ(rt.find("PlayerTwin"), nullptr);
}

TEST_F(SeatTest, a_seat_without_its_points_reports_and_still_completes_its_step) {
    eng::prefs().setInt(prefkey::Ballon, 1);
    SittingArea& s = missionSeat();
    // Cleared after the start-up frame, so the report has to come from using the seat.
    s.PointtoSit = nullptr;
    s.buttonsToDeactive.push_back(nullptr);
    int completes = 0;
    auto counting = seatStep->completeEvent.addListener([&] { ++completes; });
    s.InsideSittingCollider();
    hub->onSitting();
    EXPECT_EQ(logged("SittingArea on Environment0/Chair_window/Seat_window: PointtoSit is not set"),
              1u);
    EXPECT_EQ(logged("SittingArea on Environment0/Chair_window/Seat_window: buttonsToDeactive[2] "
                     "is not set"),
              1u);
    EXPECT_EQ(player->transform().parent(), nullptr);
    // A missing point is logged and stepped over: the player is not parented, yet the sit runs on
    // to the step.
    EXPECT_EQ(completes, 1);
}

TEST_F(SchoolTest, a_pupil_sits_from_the_start) {
    eng::GameObject& pupil = object("Pupil");
    auto& anim = pupil.addComponent<eng::Animator>();
    // The component looks for its animator on the same object and sets the bool on starting, so
    // one frame is enough.
    pupil.addComponent<AISitting>();
    frames(1);
    EXPECT_TRUE(anim.getBool("Sitting"));
    EXPECT_EQ(anim.currentState(), "Sitting1");
}

TEST_F(SchoolTest, a_pupil_without_an_animator_is_reported) {
    object("Pupil").addComponent<AISitting>();
    frames(1);
    EXPECT_EQ(logged("AISitting on Pupil: CharacterAnimator is not on the object"), 1u);
}

}  // namespace
