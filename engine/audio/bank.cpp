#include "engine/audio/bank.h"

namespace eng {

void SoundBank::load(AudioOutput& output) {
    const auto names = clipNames();
    for (std::size_t i = 0; i < kClips; ++i) {
        const PcmClip clip = synthesize(names[i]);
        ids_[i] = output.load(clip);
        seconds_[i] = clip.seconds();
    }
}

int SoundBank::indexOf(std::string_view name) const {
    const auto names = clipNames();
    for (std::size_t i = 0; i < kClips; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

int SoundBank::id(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? -1 : ids_[static_cast<std::size_t>(i)];
}

float SoundBank::seconds(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? 0.0f : seconds_[static_cast<std::size_t>(i)];
}

}  // namespace eng
