#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/bank.h"

using namespace eng;

TEST(SoundBank, holds_one_distinct_clip_per_name_and_nothing_else) {
    NullAudioDevice output;
    output.open();
    SoundBank bank;
    bank.load(output);
    EXPECT_EQ(output.count(NullAudioDevice::Op::Load), static_cast<int>(SoundBank::kClips));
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
    NullAudioDevice output(false);
    output.open();
    SoundBank bank;
    bank.load(output);
    for (std::string_view name : clipNames()) EXPECT_EQ(bank.id(name), -1) << name;
}
