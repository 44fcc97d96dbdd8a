// Animator state events, mesh blend shapes, figures' portraits, particle bursts, copies of
// templates, timed removal, sources carried over to a new sound output and what a source played.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/spawn.h"
#include "support/alloc_counter.h"
#include "support/case_name.h"

using namespace eng;

namespace {

// Counts the calls scene data wires to it.
class Counter : public Behaviour<Counter> {
  public:
    int calls = 0;
    void Hit() { ++calls; }
    // Registers the method under the name that addPersistent looks up, so the string here and the
    // ones in the tests must stay the same.
    static void reflect(Reflect<Counter>& r) { r.op("Hit", &Counter::Hit); }
};

class MediaTest : public ::testing::Test {
  protected:
    // With the default length, ten frames are one second; the moments and durations in the tests
    // are chosen against that 0.1 s grid.
    void frames(int n, double seconds = 0.1) {
        for (int i = 0; i < n; ++i) rt.frame(seconds);
    }
    Runtime rt;
};

// ---- Animator state events --------------------------------------------------------------------

struct EventCase {
    const char* name;
    float at;    ///< seconds into the state
    int frames;  ///< frames of 0.1 s after the state is played
    int expectCalls;
};
// Combines the fixture that owns the Runtime with the case parameter, so each case plays out in a
// Runtime of its own.
class AnimatorEventTest : public MediaTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnimatorEventTest, an_event_runs_once_when_its_state_passes_its_moment) {
    const EventCase c = GetParam();
    auto& o = rt.createObject("player");
    auto& anim = o.addComponent<Animator>();
    auto& counter = o.addComponent<Counter>();
    // Asserted, because an event that failed to connect would let the cases that expect no call
    // pass for the wrong reason.
    ASSERT_TRUE(anim.addEvent("ThrowBall", c.at).addPersistent(counter, "Hit"));
    // Runs before the state is played, so it does not count towards the frames of the case.
    frames(1);
    anim.play("ThrowBall");
    frames(c.frames);
    EXPECT_EQ(counter.calls, c.expectCalls);
}

// The moments 0.45 and 0.25 lie between multiples of 0.1, so rounding in the summed frame times
// cannot decide a case. For 0.45, four frames reach 0.4 s and give no call, five reach 0.5 s and
// give one, and thirty still give just one.
INSTANTIATE_TEST_SUITE_P(Moments, AnimatorEventTest,
                         ::testing::Values(EventCase{"at_the_start", 0, 1, 1},
                                           EventCase{"not_yet", 0.45f, 4, 0},
                                           EventCase{"just_passed", 0.45f, 5, 1},
                                           EventCase{"long_after", 0.45f, 30, 1},
                                           EventCase{"between_frames_before", 0.25f, 2, 0},
                                           EventCase{"between_frames_after", 0.25f, 3, 1}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(MediaTest, an_event_of_another_state_does_not_run) {
    auto& o = rt.createObject("player");
    auto& anim = o.addComponent<Animator>();
    auto& counter = o.addComponent<Counter>();
    anim.addEvent("ThrowBall", 0.1f).addPersistent(counter, "Hit");
    anim.play("HoldingBall");
    // One second passes, well beyond 0.1, so the event stays silent because of its state and not
    // for lack of time.
    frames(10);
    EXPECT_EQ(counter.calls, 0);
}

TEST_F(MediaTest, playing_the_state_again_runs_its_event_again) {
    auto& o = rt.createObject("player");
    auto& anim = o.addComponent<Animator>();
    auto& counter = o.addComponent<Counter>();
    anim.addEvent("ThrowBall", 0.15f).addPersistent(counter, "Hit");
    anim.play("ThrowBall");
    // Half a second passes the moment at 0.15 s once. Playing the state again restarts its time
    // from zero, so the same moment is passed a second time.
    frames(5);
    anim.play("ThrowBall");
    frames(5);
    EXPECT_EQ(counter.calls, 2);
}

TEST_F(MediaTest, a_paused_game_holds_a_state_event) {
    auto& o = rt.createObject("player");
    auto& anim = o.addComponent<Animator>();
    auto& counter = o.addComponent<Counter>();
    // A moment of 0 is due as soon as the state begins, which makes it the strictest case: even
    // this event has to wait until game time moves.
    anim.addEvent("ThrowBall", 0).addPersistent(counter, "Hit");
    rt.setTimeScale(0);
    anim.play("ThrowBall");
    frames(10);
    EXPECT_EQ(counter.calls, 0);
    rt.setTimeScale(1);
    frames(1);
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(MediaTest, an_event_that_plays_another_state_stops_the_other_events_of_the_frame) {
    auto& o = rt.createObject("player");
    auto& anim = o.addComponent<Animator>();
    auto& counter = o.addComponent<Counter>();
    // Both events, at 0.05 and 0.06, fall within the first frame of 0.1 s. The first one leaves
    // the state, so the second belongs to a state that is no longer playing and must not run.
    Connection keep =
        anim.addEvent("ThrowBall", 0.05f).addListener([&] { anim.play("HoldingBall"); });
    anim.addEvent("ThrowBall", 0.06f).addPersistent(counter, "Hit");
    anim.play("ThrowBall");
    frames(3);
    EXPECT_EQ(anim.currentState(), "HoldingBall");
    EXPECT_EQ(counter.calls, 0);
}

// ---- Blend shapes ---------------------------------------------------------------------------

struct WeightCase {
    float set;
    float kept;
    Vec3 size;
};
class BlendShapeTest : public MediaTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(BlendShapeTest, a_weight_is_kept_in_range_and_grows_the_drawn_shape_in_proportion) {
    const WeightCase c = GetParam();
    auto& o = rt.createObject("balloon");
    auto& m = o.addComponent<MeshRenderer>();
    m.size = {0.2f, 0.3f, 0.2f};
    // The two vectors are the growth in size and the shift at full weight, and both scale with
    // weight / 100. At weight 50 the width is 0.2 + 0.4 * 0.5 = 0.4, the height 0.3 + 0.6 * 0.5 =
    // 0.6 and the vertical shift 0.3 * 0.5 = 0.15.
    m.blendShapes.push_back({"Swell", {0.4f, 0.6f, 0.4f}, {0, 0.3f, 0}});
    m.setBlendShapeWeight(0, c.set);
    EXPECT_FLOAT_EQ(m.getBlendShapeWeight(0), c.kept);
    EXPECT_NEAR(m.drawnSize().x, c.size.x, 1e-5f);
    EXPECT_NEAR(m.drawnSize().y, c.size.y, 1e-5f);
    EXPECT_NEAR(m.drawnOffset().y, 0.3f * c.kept / 100, 1e-5f);
}

// The last two cases lie outside the range: 180 has to draw like 100 and -5 like 0.
INSTANTIATE_TEST_SUITE_P(Weights, BlendShapeTest,
                         ::testing::Values(WeightCase{0, 0, {0.2f, 0.3f, 0.2f}},
                                           WeightCase{50, 50, {0.4f, 0.6f, 0.4f}},
                                           WeightCase{100, 100, {0.6f, 0.9f, 0.6f}},
                                           WeightCase{180, 100, {0.6f, 0.9f, 0.6f}},
                                           WeightCase{-5, 0, {0.2f, 0.3f, 0.2f}}),
                         testsupport::caseNames([](const WeightCase& c) {
                             return "weight_" + testsupport::num(c.set);
                         }));

TEST_F(MediaTest, a_blend_shape_index_out_of_range_reads_zero_and_changes_nothing) {
    auto& o = rt.createObject("balloon");
    auto& m = o.addComponent<MeshRenderer>();
    // The renderer has no blend shapes at all, so the write must neither fail nor add one.
    m.setBlendShapeWeight(3, 40);
    EXPECT_EQ(m.getBlendShapeWeight(3), 0);
    EXPECT_EQ(m.blendShapeCount(), 0u);
}

// ---- Portraits --------------------------------------------------------------------------------

TEST_F(MediaTest, a_portrait_sprite_names_the_live_figure_it_is_painted_from) {
    auto& aObj = rt.createObject("Alex");
    auto& a = aObj.addComponent<CharacterRenderer>();
    a.portrait = "portrait_alex";
    auto& sObj = rt.createObject("Sam");
    auto& s = sObj.addComponent<CharacterRenderer>();
    s.portrait = "portrait_sam";
    rt.createObject("Extra").addComponent<CharacterRenderer>();
    // Sam is looked up first although Alex was created first, so a lookup that returned the first
    // live figure would fail here.
    EXPECT_EQ(CharacterRenderer::withPortrait("portrait_sam"), &s);
    EXPECT_EQ(CharacterRenderer::withPortrait("portrait_alex"), &a);
    EXPECT_EQ(CharacterRenderer::withPortrait("portrait_giver"), nullptr);
    EXPECT_EQ(CharacterRenderer::withPortrait(""), nullptr) << "a figure without a portrait";
    // Deactivating the object is enough to take its figure out of the lookup; the component itself
    // is neither disabled nor removed.
    sObj.setActive(false);
    EXPECT_EQ(CharacterRenderer::withPortrait("portrait_sam"), nullptr) << "a hidden figure";
}

// ---- Particle bursts and timed removal --------------------------------------------------------

TEST_F(MediaTest, a_burst_plays_for_its_duration_and_a_new_play_starts_it_over) {
    auto& o = rt.createObject("confetti");
    auto& p = o.addComponent<ParticleSystem>();
    p.duration = 0.5f;
    p.play();
    frames(3);
    EXPECT_TRUE(p.isPlaying());
    // Restarted after 0.3 s. The four frames that follow would bring an unrestarted burst to 0.7
    // s, past its 0.5, so the check that it still plays proves the restart. Two more frames reach
    // 0.6 s and end it.
    p.play();
    EXPECT_EQ(p.elapsed(), 0);
    frames(4);
    EXPECT_TRUE(p.isPlaying());
    frames(2);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.playCount, 2);
}

TEST_F(MediaTest, a_lifetime_removes_a_copy_but_not_a_template_kept_inactive) {
    auto& shelf = rt.createObject("Templates");
    shelf.setActive(false);
    // The template's own flag stays on and only the shelf hides it, so a copy made outside the
    // shelf is active at once.
    auto& burst = rt.createObject("Burst", &shelf);
    burst.addComponent<Lifetime>().seconds = 1;
    // Held by a Ref so the test can ask about the copy after it has been removed.
    Ref<GameObject> copy = &rt.instantiate(burst, Vec3{1, 2, 3}, Quat{});
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 3}));
    // Nine frames reach 0.9 s of the one-second lifetime, and two more reach 1.1 s.
    frames(9);
    EXPECT_TRUE(copy);
    frames(2);
    EXPECT_FALSE(copy);
    // The same time has passed for the template, but its countdown does not run while it is
    // inactive.
    EXPECT_FALSE(rt.findIncludingInactive("Templates/Burst") == nullptr);
}

TEST_F(MediaTest, a_copy_of_a_live_object_is_drawn_beside_it_and_leaves_the_list_whole) {
    // The copy enrols itself: the original's place in the live lists is not handed over.
    auto& lamp = rt.createObject("Lamp");
    auto& mesh = lamp.addComponent<MeshRenderer>();
    lamp.addComponent<LineRenderer>();
    auto& other = rt.createObject("Other").addComponent<MeshRenderer>();
    frames(1);
    // The lists are reached through static calls and not through rt, so the checks compare with a
    // starting count instead of fixed numbers.
    const std::size_t meshes = MeshRenderer::all().items().size();
    const std::size_t lines = LineRenderer::all().items().size();
    GameObject& copy = rt.instantiate(lamp, nullptr);
    frames(1);
    ASSERT_EQ(MeshRenderer::all().items().size(), meshes + 1);
    EXPECT_EQ(LineRenderer::all().items().size(), lines + 1);
    // The removal takes effect at the end of the next frame, hence the frame before the lists are
    // read again.
    rt.destroy(copy);
    frames(1);
    auto drawn = MeshRenderer::all().items();
    ASSERT_EQ(drawn.size(), meshes);
    // A matching count would also result if an original had been dropped in place of the copy, so
    // both originals are looked up by address.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), &mesh), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), &other), drawn.end());
    EXPECT_EQ(LineRenderer::all().items().size(), lines);
}

TEST_F(MediaTest, a_spawner_copies_its_template_at_its_point_each_time) {
    auto& shelf = rt.createObject("Templates");
    shelf.setActive(false);
    auto& plane = rt.createObject("Plane", &shelf);
    plane.setActive(false);  // an inactive template still gives active copies
    auto& launch = rt.createObject("Launch");
    launch.transform().setPosition({4, 1.5f, -2});
    launch.transform().setEulerAngles({0, 90, 0});
    auto& spawner = launch.addComponent<Spawner>();
    spawner.original = &plane;
    spawner.Spawn();
    // Kept as a Ref to show that the second Spawn() neither removes nor reuses the first copy.
    Ref<GameObject> first = spawner.lastCopy();
    spawner.Spawn();
    ASSERT_TRUE(first);
    EXPECT_NE(spawner.lastCopy(), first.get());
    EXPECT_TRUE(spawner.lastCopy()->activeInHierarchy());
    EXPECT_EQ(spawner.lastCopy()->transform().position(), (Vec3{4, 1.5f, -2}));
    // Rotations are compared by the angle between them, with a tolerance, because they hold
    // rounded values.
    EXPECT_NEAR(
        Quat::angle(spawner.lastCopy()->transform().rotation(), launch.transform().rotation()), 0,
        1e-3f);
    // The template is still the shelf's one child, so the copies were not placed beside it.
    EXPECT_EQ(shelf.children().size(), 1u);
}

}  // namespace

// ---- A change of sound output ----------------------------------------------------------------

// Keeps every voice it starts; each plays until stopped.
class VoiceRecorder final : public SoundOutput {
  public:
    struct Voice {
        std::string clip;
        float volume;
        bool loop;
        bool playing = true;
    };
    int play(std::string_view clip, float volume, bool loop) override {
        // The playing flag is left to its default, so a new voice starts out as playing.
        voices.push_back({std::string(clip), volume, loop});
        return static_cast<int>(voices.size() - 1);
    }
    // A negative number stands for no voice and is ignored; playing() treats it as silent.
    void stop(int v) override {
        if (v >= 0) voices[static_cast<std::size_t>(v)].playing = false;
    }
    void setVolume(int v, float volume) override {
        voices[static_cast<std::size_t>(v)].volume = volume;
    }
    bool playing(int v) const override {
        return v >= 0 && voices[static_cast<std::size_t>(v)].playing;
    }
    float clipLength(std::string_view) const override { return 1; }
    std::vector<Voice> voices;
};

class OutputChangeTest : public MediaTest {
  protected:
    // The recorders are members of the fixture and are destroyed before the Runtime in its base
    // class. The output must be detached first, or sources that still exist could call a recorder
    // that is gone.
    void TearDown() override { setSoundOutput(nullptr); }
    // Builds a source that is set up but not yet playing; its object is named after the clip.
    AudioSource& source(const char* clip, bool loop, float volume = 1) {
        auto& s = rt.createObject(clip).addComponent<AudioSource>();
        s.clip = AudioClip{clip};
        s.loop = loop;
        s.setVolume(volume);
        return s;
    }
    VoiceRecorder first, second;
};

TEST_F(OutputChangeTest, music_started_before_the_device_opens_goes_on_playing_on_it) {
    AudioSource& music = source("music", true, 0.4f);
    // Played before any recorder is attached, so the first voice can only come from the change of
    // output.
    music.play();
    setSoundOutput(&first);
    ASSERT_EQ(first.voices.size(), 1u);
    EXPECT_EQ(first.voices[0].clip, "music");
    EXPECT_FLOAT_EQ(first.voices[0].volume, 0.4f);
    EXPECT_TRUE(first.voices[0].loop);
    EXPECT_TRUE(music.isPlaying());
    // Carrying a source over must leave its history alone, or each change of output would inflate
    // the play counts.
    EXPECT_EQ(music.history.size(), 1u) << "a move is not a new play";
}

TEST_F(OutputChangeTest, a_source_moves_off_the_old_output_and_a_stopped_one_stays_quiet) {
    setSoundOutput(&first);
    AudioSource& music = source("music", true);
    AudioSource& stopped = source("stopped", true);
    AudioSource& muted = source("muted", true, 0.7f);
    // Muted before it is played. The new output must then receive volume 0 and not the 0.7 set on
    // the source, while the source still counts as playing and is carried over.
    muted.mute = true;
    music.play();
    stopped.play();
    stopped.stop();
    muted.play();
    setSoundOutput(&second);
    for (const auto& v : first.voices) EXPECT_FALSE(v.playing) << v.clip;
    ASSERT_EQ(second.voices.size(), 2u);
    // The indexes follow the order in which the sources are carried over, which here puts "muted"
    // before "music" although the music was played first.
    EXPECT_EQ(second.voices[0].clip, "muted");
    EXPECT_FLOAT_EQ(second.voices[0].volume, 0);
    EXPECT_EQ(second.voices[1].clip, "music");
    EXPECT_FALSE(stopped.isPlaying());
    // Back to the silent output: the music keeps time there as a loop does.
    setSoundOutput(nullptr);
    // The source counts as playing with no recorder attached, while its voice on the output it
    // left has been stopped.
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(second.voices[1].playing);
}

TEST_F(OutputChangeTest, a_one_shot_that_has_ended_is_not_started_again) {
    setSoundOutput(&first);
    AudioSource& click = source("click", false);
    click.play();
    // Ends the voice on the output's side alone; the source is not told. The change of output
    // therefore has to find out from the old output that the clip is over.
    first.voices[0].playing = false;  // the clip ran out
    setSoundOutput(&second);
    EXPECT_TRUE(second.voices.empty());
}

TEST_F(OutputChangeTest, a_removed_source_is_not_carried_over) {
    setSoundOutput(&first);
    AudioSource& music = source("music", true);
    music.play();
    rt.destroy(music.gameObject());
    // Destruction waits for the end of a frame, so the source is really gone when the output
    // changes.
    rt.frame(0.1);
    setSoundOutput(&second);
    EXPECT_TRUE(second.voices.empty());
}

// ---- What a source has played -----------------------------------------------------------------

TEST_F(MediaTest, a_long_session_of_plays_keeps_counts_and_the_latest_plays_in_flat_memory) {
    auto& s = rt.createObject("Effects").addComponent<AudioSource>();
    s.clip = AudioClip{"music"};
    s.setVolume(0.5f);
    s.play();
    // A name past the small-string size: a stored copy per play would allocate.
    const AudioClip click{"click"}, long_name{"a_long_clip_name_past_small_strings"};
    // Each clip is played once before the measurement, so whatever has to be stored for a new name
    // is allocated by then.
    s.playOneShot(click);
    s.playOneShot(long_name, 0.5f);
    const long before = testsupport::heapAllocations();
    // Even turns play the short name at full volume and odd turns the long one at half, 5000 times
    // each.
    for (int i = 0; i < 10000; ++i) s.playOneShot(i % 2 ? long_name : click, i % 2 ? 0.5f : 1);
    EXPECT_EQ(testsupport::heapAllocations() - before, 0) << "plays of known clips allocate";

    // Three plays before the loop and 10000 in it. Each one-shot clip comes to 1 + 5000 = 5001,
    // while "music" stays at 1.
    EXPECT_EQ(s.history.size(), 10003u);
    EXPECT_EQ(s.history.count("music"), 1u);
    EXPECT_EQ(s.history.count("click"), 5001u);
    EXPECT_EQ(s.history.count(long_name.name), 5001u);
    EXPECT_EQ(s.history.count("tap"), 0u);
    // The recorded volume is the source's times the one passed in: 0.5 * 1 = 0.5 for the click and
    // 0.5 * 0.5 = 0.25 for the long name. The fallback of -1 turns a missing entry into a failed
    // check.
    EXPECT_FLOAT_EQ(s.history.lastVolume("click").value_or(-1), 0.5f);
    EXPECT_FLOAT_EQ(s.history.lastVolume(long_name.name).value_or(-1), 0.25f);
    EXPECT_FALSE(s.history.lastVolume("tap"));
    const auto recent = s.history.recent();
    ASSERT_EQ(recent.size(), PlayHistory::kRecent);
    // The last turn, 9999, is odd and played the long name; the one before it played the click.
    EXPECT_EQ(recent.back().clip, long_name.name);
    EXPECT_EQ(recent[recent.size() - 2].clip, "click");

    // Cleared, it starts again from nothing, and still allocates nothing for known clips.
    s.history.clear();
    EXPECT_TRUE(s.history.empty());
    EXPECT_EQ(s.history.count("click"), 0u);
    EXPECT_TRUE(s.history.recent().empty());
    const long cleared = testsupport::heapAllocations();
    s.playOneShot(click);
    // The counts are back at zero after clear(), yet playing a clip known from before must not
    // need new memory.
    EXPECT_EQ(testsupport::heapAllocations() - cleared, 0);
    EXPECT_EQ(s.history.recentClips(), std::vector<std::string>{"click"});
}
