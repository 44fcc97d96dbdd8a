// The slingshot's ammunition, the balloon count and the state-triggered sound: what they store
// and show.
#include "thirdperson/fixture.h"

using namespace eng;

namespace {

class ItemsTest : public PackageTest {
  protected:
    // The name is only the object's; a test connects the label to a component through that
    // component's pointer field.
    Text& label(const std::string& name) {
        auto& o = rt.createObject(name);
        return o.addComponent<Text>();
    }
};

TEST_F(ItemsTest, the_slingshot_stores_and_shows_its_count_on_every_add_and_use) {
    auto& text = label("PebbleText");
    auto& sling = rt.createObject("Slingshot").addComponent<ShooterWeapon>();
    sling.ammoText = &text;

    sling.setAmmo(0);  // as the hub does with a fresh store
    EXPECT_EQ(text.text, "0");
    // setAmmo updates the count and the label but leaves the store alone, so no key appears.
    // addAmmo and useAmmo are the calls that write it.
    EXPECT_FALSE(prefs().hasKey("Pebbles"));

    sling.addAmmo(3);
    EXPECT_EQ(prefs().getInt("Pebbles"), 3);
    EXPECT_EQ(text.text, "3");
    sling.useAmmo();
    EXPECT_EQ(sling.ammoCount(), 2);
    EXPECT_EQ(prefs().getInt("Pebbles"), 2);
    EXPECT_EQ(text.text, "2");

    // The store keeps the 2 from the last use while the count drops to 0. An empty useAmmo that
    // wrote anything would replace that 2.
    sling.setAmmo(0);
    sling.useAmmo();  // nothing to use
    EXPECT_EQ(sling.ammoCount(), 0);
    EXPECT_EQ(prefs().getInt("Pebbles"), 2);
    EXPECT_EQ(text.text, "0");
}

TEST_F(ItemsTest, a_shot_uses_a_pebble_and_launches_the_projectile) {
    auto& text = label("PebbleText");
    auto& sling = rt.createObject("Slingshot").addComponent<ShooterWeapon>();
    sling.ammoText = &text;
    auto& pebble = rt.createObject("Pebble");
    pebble.addComponent<SphereCollider>().radius = 0.05f;
    // The template stays inactive and is only copied; each shot launches a clone, found below by
    // the "(Clone)" suffix.
    pebble.setActive(false);
    sling.projectile = &pebble;
    int shots = 0;
    auto counting = sling.onShot.addListener([&] { ++shots; });

    // With no ammunition the call must neither launch anything nor raise onShot.
    sling.shoot();  // empty
    EXPECT_EQ(shots, 0);
    sling.addAmmo(1);
    sling.shoot();
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(prefs().getInt("Pebbles"), 0);
    EXPECT_EQ(text.text, "0");
    GameObject* flying = rt.find("Pebble(Clone)");
    ASSERT_NE(flying, nullptr);
    // Six frames of flight have to carry the clone past z = 1.
    run(0.1);
    EXPECT_GT(flying->transform().position().z, 1.0f);
    // The hidden template stays out of the world.
    RaycastHit hit;
    // The ray runs from 1 m above the origin to 1 m below it, where the template sits. This test
    // has no floor, so a hit could only come from a collider that should not be there.
    EXPECT_FALSE(world.raycast({0, 1, 0}, {0, -1, 0}, 2, hit));
    // Together with the 0.1 s already flown this exceeds the lifetime, so the clone must be gone.
    run(sling.projectileLifetime);
    EXPECT_EQ(rt.find("Pebble(Clone)"), nullptr);
}

TEST_F(ItemsTest, the_throw_manager_reads_its_key_on_start_and_writes_it_on_set_add_and_throw) {
    // Stored before the component exists, because the count is read when the component starts.
    prefs().setInt("Ballon", 2);
    auto& text = label("BalloonText");
    auto& hand = rt.createObject("Hand");
    auto& balloon = rt.createObject("Balloon");
    balloon.setActive(false);
    auto& tm = hand.addComponent<ThrowManager>();
    tm.itemName = "Ballon";
    tm.countText = &text;
    tm.throwableObject = &balloon;
    // One frame lets the component start, which loads the 2 and fills the label.
    run(1.0 / 60);
    EXPECT_EQ(tm.throwableCount(), 2);
    EXPECT_EQ(text.text, "2");

    tm.addThrowable(1);
    EXPECT_EQ(prefs().getInt("Ballon"), 3);
    EXPECT_EQ(text.text, "3");

    tm.throwItem();
    EXPECT_EQ(prefs().getInt("Ballon"), 2);
    EXPECT_EQ(text.text, "2");
    ASSERT_NE(rt.find("Balloon(Clone)"), nullptr);

    // Unlike ShooterWeapon::setAmmo, this setter writes the store as well.
    tm.setThrowableCount(0);
    EXPECT_EQ(prefs().getInt("Ballon"), 0);
    // Throwing with nothing left must keep the count at 0, not take it to -1.
    tm.throwItem();
    EXPECT_EQ(tm.throwableCount(), 0);
    EXPECT_EQ(text.text, "0");
}

TEST_F(ItemsTest, a_missing_label_is_reported_with_the_component_path_and_field) {
    auto& parent = rt.createObject("Player");
    auto& sling = rt.createObject("Slingshot", &parent).addComponent<ShooterWeapon>();
    // The missing label must not stop the count from being stored; it is only reported, with the
    // full path from the parent down.
    sling.addAmmo(1);
    EXPECT_EQ(prefs().getInt("Pebbles"), 1);
    EXPECT_TRUE(logSink->contains("ShooterWeapon on Player/Slingshot: ammoText is not set"));
}

// The key works as a mute switch: absent or 0 plays the clip, 1 is silent and says so, and other
// values are silent without a log line.
struct SoundCase {
    const char* name;
    bool keySet;
    int value;
    const char* line;  ///< expected log line, or null for none
    std::size_t plays;
};

class StateSoundTest : public PackageTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(StateSoundTest, entering_the_state_follows_the_sound_key) {
    const SoundCase& c = GetParam();
    if (c.keySet) prefs().setInt("Sound", c.value);
    auto& o = rt.createObject("Player");
    auto& anim = o.addComponent<Animator>();
    auto& source = o.addComponent<AudioSource>();
    auto& sound = o.addComponent<AnimatorStateSound>();
    sound.stateName = "Punch";
    sound.clip = {"punch"};
    // Lets the components start first, so that "Punch" is a change of state they can notice.
    run(0.1);
    anim.play("Punch");
    run(0.5);
    EXPECT_EQ(source.history.size(), c.plays);
    // The state is held for 30 frames, yet the line may appear only once: it belongs to entering
    // the state, not to being in it.
    if (c.line) {
        EXPECT_EQ(logSink->count(c.line), 1u);
    }
    // Guards against the wrong line: "Sounds ON" is allowed only for 0 or an absent key, "Sounds
    // OFF" only for 1. For 2 and -1 neither may appear.
    EXPECT_FALSE(c.value != 0 && logSink->contains("Sounds ON"));
    EXPECT_FALSE(c.value != 1 && logSink->contains("Sounds OFF"));
}

INSTANTIATE_TEST_SUITE_P(Cases, StateSoundTest,
                         ::testing::Values(SoundCase{"absent", false, 0, "Sounds ON", 1},
                                           SoundCase{"zero", true, 0, "Sounds ON", 1},
                                           SoundCase{"one", true, 1, "Sounds OFF", 0},
                                           SoundCase{"two", true, 2, nullptr, 0},
                                           SoundCase{"minus_one", true, -1, nullptr, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
