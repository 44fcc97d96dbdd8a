/*
 * Checks that a sound bank renders clips by name, hands them to an audio output and keeps the ids
 * the output gives back. A player built on the bank accepts play requests before rendering is
 * done, holds them as waiting voices and starts them in an update() made after load(). The calls
 * recorded by a NullAudioDevice show what reached the output and when. A gate inside the render
 * function lets the tests decide when clips become ready.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "engine/audio/bank.h"

using namespace eng;

TEST(SoundBank, holds_one_distinct_clip_per_name_and_nothing_else) {
    NullAudioDevice output;
    output.open();
    SoundBank bank;
    bank.load(output);
    EXPECT_EQ(output.count(NullAudioDevice::Op::Load), static_cast<int>(SoundBank::kClips));
    // Collects the ids met so far; a count of 0 before each insertion proves that no two names
    // share a clip.
    std::vector<int> seen;
    for (std::string_view name : clipNames()) {
        const int id = bank.id(name);
        EXPECT_GE(id, 0) << name;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << name;
        seen.push_back(id);
        EXPECT_GT(bank.seconds(name), 0.0f) << name;
    }
    EXPECT_GT(bank.seconds("music"), bank.seconds("click"));
    EXPECT_EQ(bank.id("kazoo"), -1);
    EXPECT_EQ(bank.seconds("kazoo"), 0.0f);
    // The ids are the output's own: playing one reaches the right clip.
    const int voice = output.play(bank.id("door"), 1, false);
    EXPECT_EQ(output.clipOf(voice), bank.id("door"));
}

TEST(SoundBank, on_a_silent_output_every_id_is_refused) {
    // Built with false, the output refuses each load, so -1 is the only id the bank can hold.
    NullAudioDevice output(false);
    output.open();
    SoundBank bank;
    bank.load(output);
    for (std::string_view name : clipNames()) EXPECT_EQ(bank.id(name), -1) << name;
}

// Clips that render only once the test lets them, as a slow machine would.
class HeldBank {
  public:
    HeldBank()
        : bank([this](std::string_view name) {
              gate.wait();
              return synthesize(name);
          }) {}
    ~HeldBank() { release(); }  // the workers finish before the bank waits for them
    void release() {
        // A test may release before the destructor does, and a second set_value() on the same
        // promise would throw.
        if (!released) go.set_value();
        released = true;
    }

    // Member order matters: gate is made from go, and bank comes last so that it is destroyed
    // first, while the gate its render function waits on still exists.
    std::promise<void> go;
    std::shared_future<void> gate = go.get_future().share();
    bool released = false;
    SoundBank bank;
};

TEST(BankPlayer, a_clip_asked_for_before_it_is_rendered_plays_from_its_start_once_it_is) {
    NullAudioDevice output;
    output.open();
    HeldBank held;
    held.bank.start();
    BankPlayer voices(held.bank, output);
    const int music = voices.play("music", 0.5f, true);
    const int click = voices.play("click", 1, false);
    const int door = voices.play("door", 1, false);
    ASSERT_GE(music, 0);
    ASSERT_GE(click, 0);
    ASSERT_GE(door, 0);
    EXPECT_EQ(voices.play("kazoo", 1, false), -1);
    EXPECT_TRUE(voices.playing(music)) << "a waiting voice counts as playing";
    voices.setVolume(music, 0.25f);
    voices.stop(door);
    EXPECT_FALSE(voices.playing(door));
    voices.update();
    EXPECT_EQ(output.count(NullAudioDevice::Op::Play), 0) << "nothing sounds before it is ready";

    held.release();
    held.bank.load(output);
    voices.update();
    std::vector<NullAudioDevice::Call> plays;
    for (const auto& c : output.calls())
        if (c.op == NullAudioDevice::Op::Play) plays.push_back(c);
    ASSERT_EQ(plays.size(), 2u) << "the stopped voice never starts";
    // In a Play record, id is the clip and result is the output's own voice id. Questions put to
    // the output below therefore use result, not the id the player returned.
    const auto started = [&](std::string_view name) {
        return std::find_if(plays.begin(), plays.end(), [&](const NullAudioDevice::Call& c) {
            return c.id == held.bank.id(name);
        });
    };
    ASSERT_NE(started("music"), plays.end());
    EXPECT_FLOAT_EQ(started("music")->volume, 0.25f) << "at the volume set while it waited";
    EXPECT_TRUE(started("music")->loop);
    ASSERT_NE(started("click"), plays.end());
    EXPECT_FALSE(started("click")->loop);
    EXPECT_TRUE(voices.playing(music));
    EXPECT_TRUE(voices.playing(click));

    // Once started, a voice follows its output voice and its id goes stale when it ends.
    voices.setVolume(music, 0.75f);
    EXPECT_FLOAT_EQ(output.volume(started("music")->result), 0.75f);
    voices.stop(music);
    EXPECT_FALSE(voices.playing(music));
    // Ten seconds outlast the click, which does not loop, so its voice ends without a stop().
    output.advance(10);
    EXPECT_FALSE(voices.playing(click));
    const int again = voices.play("click", 1, false);
    EXPECT_TRUE(voices.playing(again));
    // These ids went stale in three ways: music was stopped while sounding, click ran out, and
    // door was stopped while still waiting.
    for (int old : {music, click, door}) {
        EXPECT_FALSE(voices.playing(old)) << "an old id never reaches the voice after it";
        voices.stop(old);
    }
    EXPECT_TRUE(voices.playing(again));
}

TEST(BankPlayer, a_clip_length_asked_for_early_waits_for_the_clip) {
    NullAudioDevice output;
    output.open();
    HeldBank held;
    BankPlayer voices(held.bank, output);
    // The release has to come from another thread, because clipLength() blocks this one until the
    // clip is rendered.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        held.release();
    });
    EXPECT_FLOAT_EQ(voices.clipLength("door"), synthesize("door").seconds());
    EXPECT_EQ(voices.clipLength("kazoo"), 0.0f);
    // Joining here puts the thread's write to released before the read in held's destructor. A
    // std::thread destroyed while still joinable would end the program.
    later.join();
}
