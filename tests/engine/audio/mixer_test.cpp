#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include "engine/audio/mixer.h"
#include "engine/base/log.h"
#include "support/alloc_counter.h"

using namespace eng;

namespace {

// Counts each line whose level is not Info, so a result of 0 still allows informational messages.
int errorsAndWarnings(const MemoryLogSink& sink) {
    int n = 0;
    for (const LogLine& l : sink.lines) n += l.level != LogLevel::Info ? 1 : 0;
    return n;
}

class DummyDriver : public ::testing::Test {
  protected:
    void SetUp() override {
        // The driver must be chosen before open(), which is when SDL reads the variable. The final
        // 1 overwrites a value left by an earlier test, such as the unusable driver name set
        // further down.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        log::addSink(sink);
        // A fatal failure here skips the test body but not TearDown(), so close() also has to cope
        // with a device that never opened.
        ASSERT_TRUE(device.open());
        music = device.load(synthesize("music"));
        click = device.load(synthesize("click"));
    }
    void TearDown() override {
        // Closing comes before the sink is removed, so messages logged during close() are still
        // collected.
        device.close();
        log::removeSink(sink);
    }

    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
    AudioDevice device;
    int music = -1, click = -1;
};

}  // namespace

TEST_F(DummyDriver, opens_plays_reports_playing_and_stops) {
    EXPECT_TRUE(device.enabled());
    ASSERT_GE(music, 0);
    ASSERT_GE(click, 0);
    EXPECT_NE(music, click);
    const int voice = device.play(music, 0.8f, true);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(device.playing(voice));
    device.setVolume(voice, 0.3f);
    EXPECT_TRUE(device.playing(voice));
    device.stop(voice);
    EXPECT_FALSE(device.playing(voice));
    EXPECT_EQ(errorsAndWarnings(*sink), 0);
}

TEST_F(DummyDriver, a_stale_voice_id_leaves_the_channels_next_voice_alone) {
    const int first = device.play(music, 1, true);
    device.stop(first);
    const int second = device.play(music, 1, true);
    ASSERT_GE(second, 0);
    // If both ids were equal, the calls on first below would rightly act on second and the test
    // would prove nothing, hence the fatal check.
    ASSERT_NE(first, second);
    device.stop(first);
    device.setVolume(first, 0);
    EXPECT_FALSE(device.playing(first));
    EXPECT_TRUE(device.playing(second));
}

TEST_F(DummyDriver, every_voice_busy_refuses_more_and_stop_all_silences_them) {
    int voices[AudioOutput::kVoices];
    // The voices loop so that none can end by itself and free a channel before the extra play() is
    // tried.
    for (int& v : voices) {
        v = device.play(music, 0.1f, true);
        ASSERT_GE(v, 0);
    }
    // A full mixer refuses the newcomer; it does not cut off a running voice to make room.
    EXPECT_EQ(device.play(click, 1, false), -1);
    device.stopAll();
    for (int v : voices) EXPECT_FALSE(device.playing(v));
    EXPECT_GE(device.play(click, 1, false), 0);
}

TEST_F(DummyDriver, bad_arguments_are_refused_quietly) {
    EXPECT_EQ(device.play(-1, 1, false), -1);
    // The fixture loaded only two clips, so 99 is beyond the ids handed out.
    EXPECT_EQ(device.play(99, 1, false), -1);
    EXPECT_EQ(device.load(PcmClip{}), -1);
    const float odd[] = {-3, 7, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    // Unlike a bad clip id, an out-of-range, infinite or NaN volume does not refuse the voice:
    // play() must still return a valid id. Stopping it each round keeps the channels free.
    for (float volume : odd) {
        const int v = device.play(music, volume, true);
        EXPECT_GE(v, 0);
        device.setVolume(v, volume);
        device.stop(v);
    }
    // Each voice has been stopped by now, so no number may report as playing. The list covers the
    // refusal value -1, small numbers that could pass for a channel index, and a very large one.
    for (int bogusVoice : {-1, 0, 5, 1 << 30}) {
        device.stop(bogusVoice);
        device.setVolume(bogusVoice, 1);
        EXPECT_FALSE(device.playing(bogusVoice));
    }
}

TEST_F(DummyDriver, play_and_stop_do_not_touch_the_heap) {
    // First-use allocations happen in these rounds, before the counter is read.
    for (int i = 0; i < 4; ++i) device.stop(device.play(click, 1, false));  // warm up
    // Only this thread's: the mixer's own thread is SDL's business.
    const long before = testsupport::threadHeapAllocations();
    for (int i = 0; i < 200; ++i) {
        // Odd rounds loop the music and even rounds play the click once, so both kinds of voice
        // are measured. The stop() in the same round keeps 200 plays from running out of channels.
        const int v = device.play(i % 2 ? music : click, 0.5f, i % 2 == 1);
        device.setVolume(v, 0.25f);
        (void)device.playing(v);
        device.stop(v);
    }
    device.stopAll();
    EXPECT_EQ(testsupport::threadHeapAllocations() - before, 0);
}

TEST_F(DummyDriver, a_second_device_stays_silent_while_the_first_is_open) {
    AudioDevice other;
    EXPECT_FALSE(other.open());
    EXPECT_FALSE(other.enabled());
    // Closing a device that failed to open must not shut down the audio the first one is using, as
    // the next two checks confirm.
    other.close();
    EXPECT_TRUE(device.enabled());
    EXPECT_TRUE(device.playing(device.play(music, 1, true)));
}

TEST(AudioDevice, without_a_usable_driver_is_off_and_every_call_is_a_no_op) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto sink = std::make_shared<MemoryLogSink>();
    log::addSink(sink);
    {
        AudioDevice device;
        EXPECT_FALSE(device.open());
        EXPECT_FALSE(device.enabled());
        const int clip = device.load(synthesize("tap"));
        EXPECT_EQ(clip, -1);
        // The refused id -1 is tried along with 0 and 1, numbers that could be real clips on a
        // working device. Adding them to kVoices probes voice ids just below, at and just above
        // the voice count.
        for (int id : {clip, 0, 1}) {
            const int v = device.play(id, 1, false);
            EXPECT_EQ(v, -1);
            device.setVolume(v, 0.5f);
            device.stop(v);
            EXPECT_FALSE(device.playing(v));
            EXPECT_FALSE(device.playing(AudioOutput::kVoices + id));
        }
        device.stopAll();
        device.close();
        // A second close() in a row must be harmless.
        device.close();
    }
    log::removeSink(sink);
    EXPECT_EQ(errorsAndWarnings(*sink), 0);
    // Together with the check above, this allows at most one line, and that line must be Info: a
    // missing driver is not reported as an error.
    EXPECT_LE(sink->lines.size(), 1u);

    // The failure leaves nothing behind: a good driver afterwards works.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice device;
    ASSERT_TRUE(device.open());
    // A refusal at any step passes -1 on to the next call and ends in false, so this one check
    // covers load, play and playing.
    EXPECT_TRUE(device.playing(device.play(device.load(synthesize("music")), 1, true)));
}

TEST(AudioDevice, can_be_closed_and_opened_again) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice device;
    ASSERT_TRUE(device.open());
    const int clip = device.load(synthesize("music"));
    const int before = device.play(clip, 1, true);
    device.close();
    EXPECT_FALSE(device.enabled());
    EXPECT_FALSE(device.playing(before));
    EXPECT_EQ(device.play(clip, 1, true), -1);  // clip ids die with the device
    ASSERT_TRUE(device.open());
    // The clip has to be loaded again, since ids from before the close() no longer work.
    const int again = device.play(device.load(synthesize("music")), 1, true);
    EXPECT_TRUE(device.playing(again));
    // Asked while the new voice is sounding: if voice numbering restarted on reopening, the old id
    // could match again and this would be true.
    EXPECT_FALSE(device.playing(before));
}

// ---- NullAudioDevice -------------------------------------------------------------------------

TEST(NullAudioDevice, records_calls_in_order_with_their_results) {
    NullAudioDevice device;
    ASSERT_TRUE(device.open());
    const int clip = device.load(synthesize("click"));
    const int voice = device.play(clip, 0.5f, false);
    device.setVolume(voice, 2.0f);
    device.stop(voice);
    device.stopAll();
    device.close();

    using Op = NullAudioDevice::Op;
    const auto& calls = device.calls();
    // Fatal, because the loop below indexes order, which has seven entries, by the number of
    // calls.
    ASSERT_EQ(calls.size(), 7u);
    const Op order[] = {Op::Open, Op::Load,    Op::Play, Op::SetVolume,
                        Op::Stop, Op::StopAll, Op::Close};
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].op, order[i]) << i;
    EXPECT_EQ(calls[1].result, clip);
    // The id field depends on the operation: it is the clip for Play, but the voice for SetVolume
    // and Stop.
    EXPECT_EQ(calls[2].id, clip);
    EXPECT_EQ(calls[2].volume, 0.5f);
    EXPECT_FALSE(calls[2].loop);
    EXPECT_EQ(calls[2].result, voice);
    EXPECT_EQ(calls[3].id, voice);
    EXPECT_EQ(calls[4].id, voice);
    EXPECT_EQ(device.count(Op::Play), 1);
}

TEST(NullAudioDevice, one_shots_end_with_their_clip_and_loops_play_on) {
    NullAudioDevice device;
    device.open();
    const int click = device.load(synthesize("click"));  // well under a second
    const int music = device.load(synthesize("music"));
    const int shot = device.play(click, 2.0f, false);
    const int loop = device.play(music, 0.4f, true);
    EXPECT_EQ(device.volume(shot), 1.0f);  // clamped
    EXPECT_EQ(device.clipOf(loop), music);
    // A hundredth of a second is shorter than the click; the further second below takes the total
    // to 1.01 and past its end.
    device.advance(0.01f);
    EXPECT_TRUE(device.playing(shot));
    device.advance(1.0f);
    EXPECT_FALSE(device.playing(shot));
    device.advance(100.0f);
    EXPECT_TRUE(device.playing(loop));
    EXPECT_FLOAT_EQ(device.volume(loop), 0.4f);

    // A new voice in the same slot is not reachable through the old id.
    const int next = device.play(click, 1, false);
    device.stop(shot);
    EXPECT_TRUE(device.playing(next));
    // For a voice that has ended, volume() gives -1, which no clamped volume can equal.
    EXPECT_EQ(device.volume(shot), -1.0f);
}

TEST(NullAudioDevice, switched_off_it_records_but_plays_nothing) {
    NullAudioDevice device(false);
    EXPECT_FALSE(device.open());
    EXPECT_FALSE(device.enabled());
    const int clip = device.load(synthesize("tap"));
    EXPECT_EQ(clip, -1);
    EXPECT_EQ(device.play(clip, 1, false), -1);
    // The refused play() is still recorded, so count() tells how often a sound was asked for, not
    // how often one started.
    EXPECT_EQ(device.count(NullAudioDevice::Op::Play), 1);
}
