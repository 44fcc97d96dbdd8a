#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// The game's sounds, synthesized at start-up: nothing is shipped as a file.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Signed 16-bit PCM, channels interleaved.
struct PcmClip {
    std::string name;
    int sampleRate = 44100;  ///< frames per second
    int channels = 1;
    std::vector<std::int16_t> samples;
    /// Length in seconds; 0 for an empty clip.
    float seconds() const;
};

/// Renders the named clip. The same name always gives the same samples. "music" is a loop whose
/// last sample leads smoothly into its first; every other clip fades to silence at its end.
/// An unknown name logs an error and gives an empty clip.
PcmClip synthesize(std::string_view name);

/// Every name synthesize() knows, in a fixed order.
std::span<const std::string_view> clipNames();
inline constexpr std::size_t kClipCount = 14;  ///< clipNames().size()

}  // namespace eng
