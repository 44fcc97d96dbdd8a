#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// Every synthesized clip, loaded once into an output and found by name.
#include <array>
#include <string_view>

#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

namespace eng {

class SoundBank {
  public:
    static constexpr std::size_t kClips = kClipCount;

    /// Renders every clip in clipNames() and loads it into `output` (about 0.1 s of work in an
    /// optimized build, most of it the music loop). Ids stay valid until the output closes.
    void load(AudioOutput& output);
    /// Clip id for `name`, or -1 when the name is unknown or the output refused the clip.
    int id(std::string_view name) const;
    /// Length of the named clip in seconds, 0 when unknown.
    float seconds(std::string_view name) const;

  private:
    int indexOf(std::string_view name) const;

    std::array<int, kClips> ids_ = [] {
        std::array<int, kClips> a{};
        a.fill(-1);
        return a;
    }();
    std::array<float, kClips> seconds_{};
};

}  // namespace eng
