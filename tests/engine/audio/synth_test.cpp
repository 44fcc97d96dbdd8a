/*
 * Checks the synthesized clips as raw samples, and then the WAV files written from them. A table
 * of names and length limits drives the parameterized tests: one suite takes each entry, the other
 * leaves out the looping music. The music gets its own test, which compares the jump from its last
 * sample to its first with the steps inside it. The WAV tests read the files back byte by byte
 * through small little-endian helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/synth.h"
#include "engine/audio/wav.h"
#include "engine/base/log.h"

using namespace eng;

namespace {

// One row of the table: a clip name and the shortest and longest length accepted, both limits
// included.
struct Expected {
    std::string_view name;
    float minSeconds, maxSeconds;
};

// Interface ticks are short enough not to blur into one another; jingles fit under a popup's
// arrival; the loop is long enough not to grate.
constexpr Expected kExpected[] = {
    {"click", 0.02f, 0.12f},  {"tap", 0.03f, 0.15f},  {"type", 0.02f, 0.08f},  {"pop", 0.08f, 0.4f},
    {"lock", 0.1f, 0.4f},     {"punch", 0.15f, 0.5f}, {"whoosh", 0.3f, 1.0f},  {"door", 0.6f, 2.0f},
    {"complete", 0.6f, 2.0f}, {"fail", 0.8f, 2.5f},   {"fanfare", 0.8f, 2.5f}, {"goal", 0.6f, 2.0f},
    {"cheer", 1.0f, 3.5f},    {"music", 6.0f, 30.0f},
};

// GoogleTest finds this by argument lookup and uses it to show a parameter by its clip name.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.name;
}

int peakOf(const PcmClip& c) {
    int peak = 0;
    // Widening to int first lets -32768 become 32768, which a 16-bit sample cannot hold. An empty
    // clip gives 0.
    for (std::int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The music is left out because a loop need not begin and end near zero; it only has to join up
// with itself.
std::vector<Expected> oneShots() {
    std::vector<Expected> out;
    for (const Expected& e : kExpected)
        if (e.name != "music") out.push_back(e);
    return out;
}

class EveryClip : public ::testing::TestWithParam<Expected> {};
class EveryOneShot : public ::testing::TestWithParam<Expected> {};

}  // namespace

TEST(Synth, clip_names_are_exactly_the_expected_set) {
    auto names = clipNames();
    // Equal sizes plus each of the distinct expected names being found leaves no room for an extra
    // or repeated name.
    ASSERT_EQ(names.size(), std::size(kExpected));
    for (const Expected& e : kExpected)
        EXPECT_NE(std::find(names.begin(), names.end(), e.name), names.end()) << e.name;
}

TEST_P(EveryClip, is_audible_mono_and_of_the_expected_length) {
    const Expected& e = GetParam();
    PcmClip c = synthesize(e.name);
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.sampleRate, 44100);
    EXPECT_EQ(c.channels, 1);
    ASSERT_FALSE(c.samples.empty());
    EXPECT_GE(c.seconds(), e.minSeconds);
    EXPECT_LE(c.seconds(), e.maxSeconds);
    // Loud enough to hear, with headroom left for the mixer to sum voices.
    EXPECT_GT(peakOf(c), 32767 / 10);
    EXPECT_LT(peakOf(c), 32767 * 9 / 10);
}

TEST_P(EveryOneShot, starts_and_ends_without_a_click) {
    const Expected& e = GetParam();
    PcmClip c = synthesize(e.name);
    // Fatal, because size() - 16 below is unsigned and would wrap to a huge index for a shorter
    // clip.
    ASSERT_GT(c.samples.size(), 64u);
    // The last 16 samples, about 0.36 ms, must stay within roughly 1% of full scale, and the
    // outermost samples within 16. A larger level at either edge would be a sudden jump from or to
    // silence, heard as a click.
    for (std::size_t i = c.samples.size() - 16; i < c.samples.size(); ++i)
        EXPECT_LE(std::abs(c.samples[i]), 328) << "sample " << i;
    EXPECT_LE(std::abs(c.samples.back()), 16);
    EXPECT_LE(std::abs(c.samples.front()), 16);
}

TEST_P(EveryClip, is_the_same_every_time) {
    const Expected& e = GetParam();
    PcmClip first = synthesize(e.name);
    // Rendering another clip in between would expose state shared between renders, which two
    // renders in a row might not show.
    synthesize("cheer");  // nothing carries over between renders
    EXPECT_EQ(synthesize(e.name).samples, first.samples);
}

// Names each test instance after its clip instead of a number. GoogleTest accepts only letters,
// digits and underscores here, so clip names must keep to those.
auto clipName = [](const auto& p) { return std::string(p.param.name); };
INSTANTIATE_TEST_SUITE_P(Synth, EveryClip, ::testing::ValuesIn(kExpected), clipName);
INSTANTIATE_TEST_SUITE_P(Synth, EveryOneShot, ::testing::ValuesIn(oneShots()), clipName);

TEST(Synth, music_loop_wraps_without_a_seam) {
    PcmClip c = synthesize("music");
    // More than a second of samples also guarantees that the 4410-sample windows below fit.
    ASSERT_GT(c.samples.size(), 44100u);
    const auto& s = c.samples;
    // The jump across the seam is no bigger than the steps the music takes anyway.
    std::vector<int> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    // Puts the 99th percentile at its sorted position without sorting the rest. For a six-second
    // loop there are 264599 steps and the index is 261953, so 2645 steps after it are at least as
    // large. Using the percentile keeps a few sharp attacks from loosening the limit.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int usualStep = steps[steps.size() * 99 / 100];
    const int seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, usualStep);
    // A fixed cap as well, in case the music's usual steps are themselves large.
    EXPECT_LT(seam, 1000);
    // And the music does not dip into silence around the seam.
    auto rms = [&](std::size_t from, std::size_t count) {
        double sum = 0;
        // Squares reach about a billion, so an int sum would overflow after a few loud samples;
        // the sum is kept in double.
        for (std::size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
        return std::sqrt(sum / count);
    };
    const double body = rms(0, s.size());
    // 4410 samples are a tenth of a second; each end must keep at least 30% of the loop's overall
    // level.
    EXPECT_GT(rms(0, 4410), body * 0.3);
    EXPECT_GT(rms(s.size() - 4410, 4410), body * 0.3);
}

TEST(Synth, unknown_name_gives_an_empty_clip_and_an_error) {
    auto sink = std::make_shared<MemoryLogSink>();
    log::addSink(sink);
    PcmClip c = synthesize("kazoo");
    // The sink is detached before the checks, but the shared pointer keeps its collected lines
    // readable.
    log::removeSink(sink);
    EXPECT_TRUE(c.samples.empty());
    EXPECT_EQ(c.seconds(), 0.0f);
    ASSERT_EQ(sink->lines.size(), 1u);
    EXPECT_EQ(sink->lines[0].level, LogLevel::Error);
    EXPECT_NE(sink->lines[0].text.find("kazoo"), std::string::npos);
}

namespace {

std::uint32_t le32(const std::vector<char>& b, std::size_t at) {
    std::uint32_t v = 0;
    // Builds the value from the highest byte down: 44 AC 00 00 becomes 0xAC, then 0xAC44, which is
    // 44100. Without the cast to an unsigned byte, a negative char such as 0xAC would be
    // sign-extended and set all the higher bits.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
    return v;
}
std::uint16_t le16(const std::vector<char>& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                      static_cast<std::uint8_t>(b[at + 1]) << 8);
}
std::string tag(const std::vector<char>& b, std::size_t at) {
    // The length is given because the four characters in the file have no terminating zero.
    return {b.data() + at, 4};
}

}  // namespace

TEST(Wav, every_clip_writes_a_canonical_pcm_file_holding_its_samples) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("audio_wav_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (std::string_view name : clipNames()) {
        SCOPED_TRACE(std::string(name));
        PcmClip c = synthesize(name);
        const fs::path path = dir / (std::string(name) + ".wav");
        ASSERT_TRUE(writeWav(c, path.string()));
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first argument stop this from being parsed as a
        // function declaration.
        std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::uint32_t data = static_cast<std::uint32_t>(c.samples.size() * 2);
        // Fatal, since the helpers read fixed offsets without checking bounds. The header takes 44
        // bytes and each sample two.
        ASSERT_EQ(b.size(), 44 + data);
        EXPECT_EQ(tag(b, 0), "RIFF");
        // This size leaves out the tag and the size field itself, so it is 44 - 8 = 36 plus the
        // data.
        EXPECT_EQ(le32(b, 4), 36 + data);
        EXPECT_EQ(tag(b, 8), "WAVE");
        EXPECT_EQ(tag(b, 12), "fmt ");
        EXPECT_EQ(le32(b, 16), 16u);
        EXPECT_EQ(le16(b, 20), 1u);      // integer PCM
        EXPECT_EQ(le16(b, 22), 1u);      // mono
        EXPECT_EQ(le32(b, 24), 44100u);  // frames a second
        EXPECT_EQ(le32(b, 28), 88200u);  // bytes a second
        EXPECT_EQ(le16(b, 32), 2u);      // bytes a frame
        EXPECT_EQ(le16(b, 34), 16u);     // bits a sample
        EXPECT_EQ(tag(b, 36), "data");
        EXPECT_EQ(le32(b, 40), data);
        const std::size_t mid = c.samples.size() / 2;
        // Checks one sample from the middle: with 1000 samples it is number 500, at byte 1044. The
        // cast back to signed turns 65535 into -1.
        EXPECT_EQ(static_cast<std::int16_t>(le16(b, 44 + 2 * mid)), c.samples[mid]);
    }
    fs::remove_all(dir);
}

TEST(Wav, unwritable_path_fails_with_an_error) {
    auto sink = std::make_shared<MemoryLogSink>();
    log::addSink(sink);
    const bool ok = writeWav(synthesize("tap"), "/nonexistent-dir/x/tap.wav");
    log::removeSink(sink);
    EXPECT_FALSE(ok);
    // Exactly one line means that rendering the clip logged nothing and the failed write was
    // reported once.
    ASSERT_EQ(sink->lines.size(), 1u);
    EXPECT_EQ(sink->lines[0].level, LogLevel::Error);
}
