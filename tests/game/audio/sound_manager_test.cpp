// The sound manager's operations, vibration switch and single instances across scene loads.
#include "audio/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/bg_sound_controller.h"
#include "audio/sound_handler.h"
#include "core/prefs_keys.h"
#include "engine/base/log.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/device.h"
#include "engine/runtime/event.h"
#include "engine/runtime/runtime.h"

using eng::AudioClip;
using eng::AudioSource;
using eng::GameObject;

namespace {

// Remembers every play with its volume; loops play until stopped, one-shots until stopped too
// (good enough to see overlapping effects).
class RecordingOutput : public eng::SoundOutput {
  public:
    // One started sound. The entry stays in the list after a stop, with playing turned false, so a
    // test can still read what was played.
    struct Play {
        std::string clip;
        float volume;
        bool loop;
        bool playing = true;
    };
    int play(std::string_view clip, float volume, bool loop) override {
        plays.push_back({std::string(clip), volume, loop});
        // The handle is the index of the new entry: the first sound gets 0, the second 1. Entries
        // are not erased, so a handle stays valid for the whole test, and stop, setVolume and
        // playing index with it directly, without a range check.
        return static_cast<int>(plays.size() - 1);
    }
    void stop(int v) override { plays[static_cast<std::size_t>(v)].playing = false; }
    void setVolume(int v, float volume) override {
        // Overwrites the recorded volume, so an entry shows the last volume set for that sound,
        // which may differ from the one it started with.
        plays[static_cast<std::size_t>(v)].volume = volume;
    }
    bool playing(int v) const override { return plays[static_cast<std::size_t>(v)].playing; }
    // Gives every clip the same length, so the tests need no audio files.
    float clipLength(std::string_view) const override { return 1; }
    std::vector<Play> plays;
};

// Gives each test in-memory preferences, a recording output and a log sink, with a runtime to
// build objects in. The output and the sink are registered globally, so TearDown has to take them
// out again before the members they point to are gone.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::setPrefs(eng::PrefStore::inMemory());
        eng::setSoundOutput(&out);
        eng::log::addSink(log);
    }
    void TearDown() override {
        eng::log::removeSink(log);
        // Runs while rt is still alive. The global pointer must be cleared here because out is a
        // member of this fixture and is destroyed with it.
        eng::setSoundOutput(nullptr);
    }

    // A manager on "Audio" with its three sources as children.
    SoundManager& makeManager(const std::string& name = "Audio") {
        // The name matters to the tests that read the log: a manager's messages carry its object's
        // name, as in "SoundManager on Audio".
        GameObject& o = rt.createObject(name);
        auto source = [&](const char* n) {
            return &rt.createObject(n, &o).addComponent<AudioSource>();
        };
        AudioSource* effects = source("Effects");
        AudioSource* loop = source("Loop");
        loop->loop = true;
        AudioSource* music = source("Music");
        // The manager is added before its source fields are filled in, so whatever it does while
        // being added sees those fields empty.
        auto& m = o.addComponent<SoundManager>();
        m.effectSource = effects;
        m.loopSource = loop;
        m.musicSource = music;
        return m;
    }
    // The kept menu music, as the boot scene holds it.
    AudioSource& makeBgSoundMain() {
        GameObject& o = rt.createObject("BgSoundMain");
        // The source is set up fully before BgSoundController joins it, so the controller meets a
        // source that already has its clip, loop and play-on-awake settings.
        auto& s = o.addComponent<AudioSource>();
        s.clip = AudioClip{"music"};
        s.loop = true;
        s.playOnAwake = true;
        o.addComponent<BgSoundController>();
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(1.0 / 60);
    }
    // The cast holds as long as the runtime keeps a RecordingDevice. No test in this file installs
    // another device.
    eng::RecordingDevice& device() { return static_cast<eng::RecordingDevice&>(rt.device()); }

    // Declared before rt on purpose: members are destroyed in reverse order, so the runtime and
    // its audio sources go first, and the output and log sink outlive them.
    RecordingOutput out;
    std::shared_ptr<eng::MemoryLogSink> log = std::make_shared<eng::MemoryLogSink>();
    eng::Runtime rt;
};

TEST_F(SoundTest, effects_overlap_on_the_effect_source_and_leave_the_loop_alone) {
    SoundManager& m = makeManager();
    m.PlayEffect(m.CompleteSound);
    m.ButtonSound();
    m.PlayNormalTap();
    m.PlayComplete();
    // The history is compared in call order. CompleteSound is the clip "complete", while
    // PlayComplete() plays "goal", so the two similar names stand for different sounds.
    EXPECT_EQ(m.effectSource->history.recentClips(),
              (std::vector<std::string>{"complete", "click", "tap", "goal"}));
    ASSERT_EQ(out.plays.size(), 4u);
    // The recording output does not end a one-shot by itself, so a false here can only come from a
    // stop call made when a later effect began.
    for (const auto& p : out.plays) EXPECT_TRUE(p.playing) << p.clip;  // none cut the others
    EXPECT_TRUE(m.loopSource->history.empty());
}

TEST_F(SoundTest, loop_starts_repeating_and_stop_clears_its_clip) {
    SoundManager& m = makeManager();
    m.PlayLoop(AudioClip{"music"});
    ASSERT_TRUE(m.loopSource->isPlaying());
    EXPECT_EQ(m.loopSource->clip.name, "music");
    // The loop flag that reached the output comes from the source, where makeManager set it; the
    // clip itself carries only a name.
    EXPECT_TRUE(out.plays.back().loop);

    m.StopLoop();
    EXPECT_FALSE(m.loopSource->isPlaying());
    // Stopping also empties the clip, so the source no longer names the sound it last repeated.
    EXPECT_TRUE(m.loopSource->clip.empty());
}

TEST_F(SoundTest, loud_music_plays_at_the_effects_volume) {
    SoundManager& m = makeManager();
    // Only the effect source's volume is changed. The music source was left as created, so a 0.35
    // on it must have been copied over by playLoudMusic().
    m.effectSource->setVolume(0.35f);
    m.playLoudMusic();
    EXPECT_FLOAT_EQ(m.musicSource->volume(), 0.35f);
    ASSERT_EQ(out.plays.size(), 1u);
    EXPECT_EQ(out.plays[0].clip, "fanfare");
    // The output has to receive the volume too: a copy made to the source alone would pass the
    // check above and still sound wrong.
    EXPECT_FLOAT_EQ(out.plays[0].volume, 0.35f);
}

// One state of the vibration preference and the number of vibrations expected from two calls. When
// written is false the key is not stored at all and the stored value is ignored.
struct VibrationCase {
    const char* name;
    bool written;
    int stored;
    int vibrations;
};
class VibrationTest : public SoundTest, public ::testing::WithParamInterface<VibrationCase> {};

TEST_P(VibrationTest, vibrates_only_when_the_switch_holds_one) {
    SoundManager& m = makeManager();
    // Keeps "absent" apart from "off": both expect silence, but one relies on the default for a
    // key that does not exist and the other on a stored 0.
    if (GetParam().written) eng::prefs().setInt(prefkey::Vibration, GetParam().stored);
    // Two calls show that each one vibrates by itself. Case "on" therefore expects 2, while "two"
    // expects 0, because the switch must equal 1 and not merely be nonzero.
    m.Vibrate();
    m.Vibrate();
    EXPECT_EQ(device().vibrations, GetParam().vibrations);
    m.ButtonSound();  // sounds play whatever the switch says
    EXPECT_EQ(m.effectSource->history.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Switch, VibrationTest,
                         ::testing::Values(VibrationCase{"absent", false, 0, 0},
                                           VibrationCase{"off", true, 0, 0},
                                           VibrationCase{"on", true, 1, 2},
                                           VibrationCase{"two", true, 2, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(SoundTest, scene_data_reaches_every_operation_by_name) {
    SoundManager& m = makeManager();
    const auto& type = eng::TypeInfo::of<SoundManager>();
    // Scene data refers to operations by these exact spellings, capitals included, so renaming a
    // method without keeping its registered name fails here.
    for (const char* op : {"PlayEffect", "ButtonSound", "PlayNormalTap", "PlayComplete", "PlayLoop",
                           "StopLoop", "playLoudMusic", "Vibrate"})
        EXPECT_NE(type.findOperation(op), nullptr) << op;
    // The text argument becomes the clip's name: "door" is not one of the manager's own sounds,
    // yet it turns up in the effect history.
    eng::callOperation(&m, type.findOperation("PlayEffect"), eng::Value("door"), "test");
    eng::callOperation(&m, type.findOperation("PlayLoop"), eng::Value("music"), "test");
    EXPECT_EQ(m.effectSource->history.recentClips(), std::vector<std::string>{"door"});
    EXPECT_EQ(m.loopSource->clip.name, "music");
}

// Pairs an operation with the source field it needs. The field's name must appear in the error
// logged when that source is empty.
struct MissingSourceCase {
    const char* operation;
    const char* field;
};
class MissingSourceTest : public SoundTest,
                          public ::testing::WithParamInterface<MissingSourceCase> {};

TEST_P(MissingSourceTest, an_empty_source_is_named_in_one_error_and_nothing_plays) {
    SoundManager& m = makeManager();
    // All three sources are emptied, so an operation cannot pass by falling back on another
    // source.
    m.effectSource.reset();
    m.loopSource.reset();
    m.musicSource.reset();
    // Building the manager without a BgSoundMain object has already logged a line. Without this
    // clear, lines[0] below would be that message and not the operation's error.
    log->lines.clear();
    const auto* op = eng::TypeInfo::of<SoundManager>().findOperation(GetParam().operation);
    ASSERT_NE(op, nullptr);
    // Operations that take text get a clip name and the rest an empty value, so one test body can
    // call them all.
    eng::Value arg = op->arg == eng::ArgKind::Text ? eng::Value("click") : eng::Value();
    eng::callOperation(&m, op, arg, "test");

    EXPECT_TRUE(out.plays.empty());
    // Must be an ASSERT, since the next line reads the first entry.
    ASSERT_FALSE(log->lines.empty());
    const std::string& line = log->lines[0].text;
    EXPECT_EQ(log->lines[0].level, eng::LogLevel::Error);
    EXPECT_NE(line.find("SoundManager on Audio"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().field), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Sources, MissingSourceTest,
                         ::testing::Values(MissingSourceCase{"PlayEffect", "effectSource"},
                                           MissingSourceCase{"ButtonSound", "effectSource"},
                                           MissingSourceCase{"PlayNormalTap", "effectSource"},
                                           MissingSourceCase{"PlayComplete", "effectSource"},
                                           MissingSourceCase{"PlayLoop", "loopSource"},
                                           MissingSourceCase{"StopLoop", "loopSource"},
                                           MissingSourceCase{"playLoudMusic", "musicSource"}),
                         [](const auto& c) { return std::string(c.param.operation); });

TEST_F(SoundTest, the_later_manager_is_the_instance_and_the_earlier_keeps_its_sources) {
    SoundManager& first = makeManager("First");
    SoundManager& second = makeManager("Second");
    // The most recently created manager takes over the instance, unlike SoundHandler, where the
    // first one stays.
    EXPECT_EQ(SoundManager::instance.get(), &second);
    EXPECT_TRUE(first.effectSource);
    EXPECT_TRUE(first.gameObject().activeSelf());
    // A destruction may be put off until the frame runs, so the earlier manager is checked again
    // after one.
    frames(1);
    EXPECT_FALSE(first.gameObject().destroyed());
}

TEST_F(SoundTest, a_manager_without_bg_sound_main_logs_it_and_keeps_its_scene_data) {
    SoundManager& m = makeManager();
    // No frame has run yet, so the search for the music happens while the component is being
    // added.
    EXPECT_TRUE(m.BGSourceMain.empty());
    EXPECT_TRUE(log->contains(
        "SoundManager on Audio: no active object named \"BgSoundMain\" for BGSourceMain"));
}

// Boot scene: a manager and the kept menu music with the kept handler below it. Menu scene:
// its own handler and manager.
//
// The kept tree is the boot scene's last root: the loader's activation walk currently skips
// the root that follows one leaving the scene during its awake.
class SceneChangeTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Runs on each load of scene 0, so going back to Boot builds a second music tree and
        // points bootMusic at it. Tests that follow the first source take their own reference
        // beforehand.
        rt.addScene(0, "Boot", [this](eng::Runtime& r, eng::Scene&) {
            // The manager is built before the music it has to find, so its search succeeds only if
            // it runs once the builder has created the whole scene.
            makeManager();
            bootMusic = &makeBgSoundMain();
            // The handler sits below the music object and so shares its fate when the scene
            // changes.
            r.createObject("Handler", &bootMusic->gameObject()).addComponent<SoundHandler>();
        });
        rt.addScene(1, "Menu", [this](eng::Runtime& r, eng::Scene&) {
            r.createObject("Handler").addComponent<SoundHandler>();
            makeManager();
        });
        rt.loadSceneNow(0);
        frames(1);
    }
    void load(int index) {
        rt.loadScene(index);
        frames(2);
        // Inside a helper a failed ASSERT leaves only the helper; the calling test continues and
        // reports its own failures as well.
        ASSERT_EQ(rt.activeSceneIndex(), index);
    }
    AudioSource* bootMusic = nullptr;
};

TEST_F(SceneChangeTest, menu_music_survives_the_change_playing_and_the_new_manager_finds_it) {
    // References rather than raw pointers: one turns empty when its object is destroyed, so it can
    // be tested safely after the load.
    eng::Ref<AudioSource> music(bootMusic);
    // Copied before the load, because the menu's manager replaces SoundManager::instance.
    eng::Ref<SoundManager> bootManager = SoundManager::instance;
    ASSERT_TRUE(music->isPlaying());
    EXPECT_EQ(bootManager->BGSourceMain.get(), music.get());

    load(1);
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->history.size(), 1u);  // never restarted
    EXPECT_TRUE(bootManager.empty());
    ASSERT_TRUE(SoundManager::instance);
    EXPECT_EQ(SoundManager::instance->BGSourceMain.get(), music.get());
}

TEST_F(SceneChangeTest, a_second_sound_handler_removes_its_object_and_the_first_survives) {
    eng::Ref<SoundHandler> first = SoundHandler::instance;
    ASSERT_TRUE(first);
    // Scene 1 brings a handler on an object of its own, and scene 0 brings one inside a fresh
    // music tree. Both newcomers must give way to the first.
    for (int index : {1, 0}) {
        SCOPED_TRACE(index);
        load(index);
        EXPECT_EQ(SoundHandler::instance.get(), first.get());
        std::vector<SoundHandler*> handlers;
        rt.findObjectsOfType(handlers);
        EXPECT_EQ(handlers.size(), 1u);
    }
}

}  // namespace
