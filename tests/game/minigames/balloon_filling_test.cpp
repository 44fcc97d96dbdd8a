// Balloon filling: the outcome of a release by the bar's value, the balloon swelling with the
// bar, the 1.5 s lock, the exit, and the hand hint.
#include "minigames/balloon_filling.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/spawn.h"
#include "game/minigames/fixture.h"

using namespace eng;

namespace {

class BalloonTest : public minigame_test::MiniGameTest {
  protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        auto& station = object("Tap", {5, 0, 5});
        tapCamera = &object("TapCamera", {5, 1, 4}, &station);
        tapCamera->setActive(false);
        handle = &object("Handle", {5, 1, 5}, &station);
        balloon = &object("Balloon", {5, 0.8f, 5}, &station);
        auto& mesh = balloon->addComponent<MeshRenderer>();
        mesh.shape = MeshRenderer::Shape::Sphere;
        mesh.blendShapes.push_back({"Swell", {0.3f, 0.4f, 0.3f}, {}});
        balloonMesh = &mesh;
        balloon->setActive(false);
        finished = &object("FinishedBalloon", {}, &station);
        finished->setActive(false);
        auto& shelf = object("Templates");
        // Templates hang under an inactive parent, so they stay out of the running scene while
        // their own active flag remains set.
        shelf.setActive(false);
        burstTemplate = &object("Burst", {}, &shelf);
        // Three different scale values let the burst test tell which axis takes the bar's value
        // and which two come from the template.
        burstTemplate->transform().setLocalScale({1, 0.5f, 2});
        burstTemplate->addComponent<Lifetime>().seconds = 3;
        burst = &object("BurstEffect").addComponent<ParticleSystem>();

        auto& canvas = object("Canvas");
        canvas.addComponent<Canvas>();
        hud = &object("HUD", {}, &canvas);
        prompt = &object("TapToFill", {}, &canvas);
        prompt->setActive(false);
        added = &object("BalloonAdded", {}, &canvas);
        added->setActive(false);
        fillButton = &uiObject<Button>("Fill", &canvas);
        exitButton = &uiObject<Button>("Exit", &canvas);
        auto& hint = object("Hint", {}, &exitButton->gameObject());
        hint.addComponent<HandIndicator>();
        handImage = &uiObject<Image>("Hand", &hint);
        bar = &uiObject<Slider>("Bar", &canvas);
        // All three start hidden, so finding the bar active after the opening proves that the
        // opening showed it.
        for (Component* c : std::initializer_list<Component*>{fillButton, exitButton, bar})
            c->gameObject().setActive(false);

        // The item counter sits under the player, which opening the tap deactivates. A fill must
        // therefore count even though this object is inactive in the scene at that moment.
        auto& bag = object("Bag", {}, player);
        balloons = &bag.addComponent<ThrowManager>();
        // The saved count is read back under this same key, so the spelling here and in the
        // release test must agree.
        balloons->itemName = "Ballon";

        filling = &station.addComponent<BallonFilling>();
        filling->ThirdPersonCamera = &camera->gameObject();
        filling->ThirdPersonCharacter = player;
        filling->ThirdPersonCanvas = hud;
        filling->TapCamera = tapCamera;
        filling->TapObject = handle;
        filling->Ballon = balloon;
        filling->BurstBallon = burstTemplate;
        filling->BrustParticles = burst;
        filling->ReferenceBallon = finished;
        filling->TapToFillText = prompt;
        filling->BallonAddedText = added;
        filling->BallonManager = balloons;
        filling->FillingButton = fillButton;
        filling->ExitButton = exitButton;
        filling->Bar = bar;
        filling->stepHandler = &step->gameObject();
        // One frame lets the components start, and the exit button is wired there. All references
        // must be assigned before it.
        frames(1);
        // Arms the step with a count of 5, so one filled balloon leaves 4 and a burst leaves 5.
        step->setMe(0, 5);
    }

    /// Opens the tap, presses, sets the bar (a bar speed of 0 holds it), and releases.
    void releaseAt(float value) {
        filling->StartBallonFilling();
        filling->PointerDown();
        frames(1);
        // The value is set after the frame and just before the release, so the release judges
        // exactly this number.
        bar->setValue(value);
        filling->PointerUp();
    }
    // Gives null when no copy exists, which is how the release test tells a fill from a burst.
    GameObject* burstCopy() const { return rt.find("Burst(Clone)"); }

    GameObject *tapCamera = nullptr, *handle = nullptr, *balloon = nullptr, *finished = nullptr;
    GameObject *burstTemplate = nullptr, *hud = nullptr, *prompt = nullptr, *added = nullptr;
    MeshRenderer* balloonMesh = nullptr;
    ParticleSystem* burst = nullptr;
    Button *fillButton = nullptr, *exitButton = nullptr;
    Image* handImage = nullptr;
    Slider* bar = nullptr;
    ThrowManager* balloons = nullptr;
    BallonFilling* filling = nullptr;
};

struct ReleaseCase {
    const char* name;
    float bar;
    // The outcome expected: true for a filled balloon, false for a burst. Every branch in the test
    // follows from it.
    bool filled;
};
class ReleaseTest : public BalloonTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseTest, the_bar_at_the_release_fills_or_bursts_the_balloon) {
    const ReleaseCase c = GetParam();
    releaseAt(c.bar);
    EXPECT_EQ(balloons->throwableCount(), c.filled ? 1 : 0);
    // The count must reach the preference store as well as the component. The store is fresh for
    // each test, so one fill gives exactly 1.
    EXPECT_EQ(eng::prefs().getInt("Ballon"), c.filled ? 1 : 0);
    EXPECT_EQ(step->stepCounter, c.filled ? 4 : 5);
    EXPECT_EQ(added->activeSelf(), c.filled);
    EXPECT_EQ(finished->activeSelf(), c.filled);
    EXPECT_EQ(burst->playCount, c.filled ? 0 : 1);
    EXPECT_EQ(burstCopy() != nullptr, !c.filled);
    if (!c.filled) {
        // The copy's width is the bar's value; the rest of its scale is the template's.
        const Vec3 s = burstCopy()->transform().localScale();
        EXPECT_FLOAT_EQ(s.x, c.bar);
        EXPECT_FLOAT_EQ(s.y, 0.5f);
        EXPECT_FLOAT_EQ(s.z, 2);
        // The balloon is already hidden here, but its transform still gives the place where the
        // copy must appear.
        EXPECT_EQ(burstCopy()->transform().position(), balloon->transform().position());
    }
    // From here on the checks hold for both outcomes: balloon hidden, bar back at 0 and the button
    // locked for the wait.
    EXPECT_FALSE(balloon->activeSelf());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(fillButton->interactable);
}

// The burst band includes 0.01 and 0.75. A bar at 0.8 fills, and so does one at 0.005, because it
// lies below the band. The upper edge is pinned only to somewhere from 0.75 up to 0.8.
INSTANTIATE_TEST_SUITE_P(
    Releases, ReleaseTest,
    ::testing::Values(ReleaseCase{"full", 0.8f, true},
                      ReleaseCase{"at_the_top_of_the_burst_band", 0.75f, false},
                      ReleaseCase{"half", 0.5f, false},
                      ReleaseCase{"at_the_bottom_of_the_burst_band", 0.01f, false},
                      ReleaseCase{"before_the_bar_moved", 0.005f, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(BalloonTest, a_release_in_the_same_frame_as_the_press_fills_the_balloon) {
    // The bar has a speed but no frame runs between press and release, so it is still at 0. That
    // is below the band's lower end of 0.01 and counts as a fill.
    filling->speedOfBar = 1;
    filling->StartBallonFilling();
    filling->PointerDown();
    filling->PointerUp();
    EXPECT_EQ(balloons->throwableCount(), 1);
    EXPECT_EQ(step->stepCounter, 4);
}

TEST_F(BalloonTest, the_balloon_swells_with_the_bar_while_the_button_is_held) {
    filling->speedOfBar = 0.6f;
    filling->StartBallonFilling();
    filling->PointerDown();
    // Thirty frames at 0.6 per second bring the bar to about 0.3. The limit of 0.25 leaves room
    // for a few frames of delay, and the shape's weight must then be about 30 on its scale of 100.
    seconds(0.5);
    EXPECT_GT(bar->value(), 0.25f);
    EXPECT_FLOAT_EQ(balloonMesh->getBlendShapeWeight(0), bar->value() * 100);
    seconds(0.2);
    // The handle has turned to -34 degrees about x, and the angle is read back in the range 0 to
    // 360, so it shows as 326.
    EXPECT_NEAR(handle->transform().localEulerAngles().x, 360 - 34, 0.1f);
}

TEST_F(BalloonTest, the_tap_is_ready_again_1_5_s_after_a_release) {
    releaseAt(0.9f);
    // This is 84 frames, just short of the 90 that make 1.5 s. The 12 frames further down bring
    // the total to 96, so the two checks bracket the end of the lock.
    seconds(1.4);
    filling->PointerDown();
    EXPECT_FALSE(filling->held());  // a second press during the 1.5 s is ignored
    EXPECT_TRUE(added->activeSelf());
    seconds(0.2);
    EXPECT_FALSE(added->activeSelf());
    EXPECT_FALSE(finished->activeSelf());
    EXPECT_TRUE(balloon->activeSelf());
    EXPECT_EQ(balloonMesh->getBlendShapeWeight(0), 0);
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_TRUE(fillButton->interactable);
    // The same call that was ignored during the wait must now take hold, which shows that the lock
    // itself is gone and not just its display.
    filling->PointerDown();
    EXPECT_TRUE(filling->held());
}

TEST_F(BalloonTest, a_burst_copy_is_removed_after_its_lifetime) {
    releaseAt(0.5f);
    // A Ref turns false once its object is destroyed, so it can be tested after the removal, where
    // a plain pointer would dangle.
    Ref<GameObject> copy = burstCopy();
    ASSERT_TRUE(copy);
    seconds(1.6);
    EXPECT_TRUE(balloon->activeSelf());
    EXPECT_TRUE(fillButton->interactable);
    // The two waits add up to 3.2 s, past the template's lifetime of 3 s. The tap is ready again
    // before that, so the reset does not wait for the copy to go.
    seconds(1.6);
    EXPECT_FALSE(copy);
}

TEST_F(BalloonTest, exit_during_the_1_5_s_shows_the_balloon_later_but_not_the_prompt) {
    releaseAt(0.5f);
    // Leaving does not cancel the pending reset. It still brings back the balloon and unlocks the
    // button, but it must not show the prompt of a closed tap.
    filling->ExitBallonFilling();
    seconds(1.6);
    EXPECT_TRUE(balloon->activeSelf());
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_TRUE(fillButton->interactable);
    // Interactable and visible are separate: the button is unlocked for the next opening while its
    // object stays hidden.
    EXPECT_FALSE(fillButton->gameObject().activeSelf());
}

TEST_F(BalloonTest, opening_swaps_the_third_person_view_for_the_tap_and_exit_swaps_back) {
    filling->StartBallonFilling();
    EXPECT_FALSE(camera->gameObject().activeSelf());
    EXPECT_FALSE(player->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(miniMap->activeSelf());
    EXPECT_TRUE(tapCamera->activeSelf());
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_TRUE(balloon->activeSelf());
    EXPECT_TRUE(bar->gameObject().activeSelf());
    // The exit goes through a real click and not a direct call, so this also checks that the
    // button's listener was attached.
    ASSERT_TRUE(ui::click(*exitButton));  // wired on start
    EXPECT_FALSE(filling->open());
    EXPECT_TRUE(camera->gameObject().activeSelf());
    EXPECT_TRUE(player->activeSelf());
    EXPECT_TRUE(miniMap->activeSelf());
    EXPECT_FALSE(tapCamera->activeSelf());
    EXPECT_FALSE(balloon->activeSelf());
    EXPECT_FALSE(exitButton->gameObject().activeSelf());
    EXPECT_FALSE(handImage->enabled());
}

TEST_F(BalloonTest, a_press_while_closed_does_nothing) {
    filling->PointerDown();
    frames(3);
    EXPECT_FALSE(filling->held());
    // The bar is at 0, a value that would count as a fill, so a release without an accepted press
    // must be turned away before the bar is judged.
    filling->PointerUp();
    EXPECT_EQ(balloons->throwableCount(), 0);
}

}  // namespace
