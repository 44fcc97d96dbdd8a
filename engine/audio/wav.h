#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// Canonical 44-byte-header PCM WAV, for debugging clips by ear and for handing them to the mixer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/synth.h"

namespace eng {

/// The whole file image: RIFF header, "fmt " chunk (16-bit PCM), "data" chunk.
std::vector<std::uint8_t> encodeWav(const PcmClip& clip);

/// Writes encodeWav(clip) to path; logs an error and returns false when the file cannot be
/// written.
bool writeWav(const PcmClip& clip, const std::string& path);

}  // namespace eng
