/*
 * Plays PCM clips through SDL_mixer in AudioDevice, and imitates that without sound in
 * NullAudioDevice, which logs each call and lets time pass only through advance(). Both follow the
 * same path: open, load a clip for an id, play the id for a voice, then steer that voice until it
 * ends. Clip ids are positions in a list and last until close(). Voice ids carry a generation, so
 * those of earlier plays on a channel stop matching once the channel is used again.
 */
#include "engine/audio/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/audio/quiet_alsa.h"
#include "engine/audio/wav.h"
#include "engine/base/log.h"

namespace eng {

namespace {

// A voice id packs the channel with that channel's play count, so an id kept after its voice
// ended never touches whatever plays on the channel next.
constexpr int kMaxGeneration = INT_MAX / AudioOutput::kVoices - 1;

// Wraps to 1 and not to 0, so ids never fall below kVoices and small numbers or -1 can be rejected
// without a lookup.
int nextGeneration(int g) {
    return g >= kMaxGeneration ? 1 : g + 1;
}
// The inverse is voice % kVoices for the channel and voice / kVoices for the generation. If
// kVoices were 8, channel 3 in generation 2 would give 19.
int voiceId(int channel, int generation) {
    return generation * AudioOutput::kVoices + channel;
}

float clampVolume(float v) {
    if (!(v >= 0)) return 0;  // also catches NaN
    return v > 1 ? 1 : v;
}

// Maps 0..1 onto SDL_mixer's 0..MIX_MAX_VOLUME (128) with rounding, so 0.5 becomes 64.
int mixVolume(float v) {
    return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME));
}

// SDL_mixer holds one device for the whole process, so this flag is shared by all AudioDevice
// objects, while open_ tells which of them owns it.
bool g_deviceOpen = false;

}  // namespace

// ---- AudioDevice -----------------------------------------------------------------------------

AudioDevice::~AudioDevice() {
    close();
}

bool AudioDevice::open() {
    if (open_) return true;
    if (g_deviceOpen) {
        log::warning("Sound: another audio device is already open, this one stays silent");
        return false;
    }
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::info(std::string("Sound off: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::info(std::string("Sound off: ") + Mix_GetError());
        // Undoes the SDL_InitSubSystem above, since SDL counts these calls and close() does
        // nothing for a device that never opened.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kVoices);
    open_ = g_deviceOpen = true;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Asks for the format actually obtained, which may differ from the one requested.
    Mix_QuerySpec(&rate, &format, &channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    log::info("Sound on: " + std::string(driver ? driver : "?") + ", " + std::to_string(rate) +
              " Hz, " + std::to_string(channels) + " channels");
    return true;
}

void AudioDevice::close() {
    if (!open_) return;
    // Channels are halted before their chunks are freed, and the chunks are freed while the mixer
    // is still open. Generations are not reset, so after a reopen the first play on a channel
    // outdates the ids from before.
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks_) Mix_FreeChunk(c);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = g_deviceOpen = false;
}

int AudioDevice::load(const PcmClip& clip) {
    if (!open_ || clip.samples.empty()) return -1;
    // The mixer converts the WAV image to the device's format and owns the result.
    std::vector<std::uint8_t> wav = encodeWav(clip);
    // SDL_RWFromConstMem does not copy, so wav has to live until the load is done. The 1 passed to
    // Mix_LoadWAV_RW makes it free rw, on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        log::error("Cannot load sound clip \"" + clip.name + "\": " + Mix_GetError());
        return -1;
    }
    // Chunks are only appended until close() frees them all, which keeps every id handed out valid
    // in between.
    chunks_.push_back(chunk);
    return static_cast<int>(chunks_.size()) - 1;
}

int AudioDevice::play(int clipId, float volume01, bool loop) {
    if (!open_ || clipId < 0 || clipId >= static_cast<int>(chunks_.size())) return -1;
    for (int ch = 0; ch < kVoices; ++ch) {
        if (Mix_Playing(ch)) continue;
        // Level first, so the voice's first samples already have it.
        Mix_Volume(ch, mixVolume(volume01));
        // SDL_mixer counts repeats: -1 loops without end, 0 plays once. The generation moves on
        // only after a successful start.
        if (Mix_PlayChannel(ch, chunks_[static_cast<std::size_t>(clipId)], loop ? -1 : 0) < 0)
            return -1;
        generation_[static_cast<std::size_t>(ch)] =
            nextGeneration(generation_[static_cast<std::size_t>(ch)]);
        return voiceId(ch, generation_[static_cast<std::size_t>(ch)]);
    }
    return -1;
}

int AudioDevice::channelOf(int voice) const {
    if (!open_ || voice < kVoices) return -1;
    const int ch = voice % kVoices;
    // An ended voice still matches until its channel is played again, so playing() and setVolume()
    // also ask Mix_Playing.
    return generation_[static_cast<std::size_t>(ch)] == voice / kVoices ? ch : -1;
}

void AudioDevice::stop(int voice) {
    const int ch = channelOf(voice);
    if (ch >= 0) Mix_HaltChannel(ch);
}

void AudioDevice::setVolume(int voice, float volume01) {
    const int ch = channelOf(voice);
    if (ch >= 0 && Mix_Playing(ch)) Mix_Volume(ch, mixVolume(volume01));
}

bool AudioDevice::playing(int voice) const {
    const int ch = channelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void AudioDevice::stopAll() {
    if (open_) Mix_HaltChannel(-1);
}

// ---- NullAudioDevice -------------------------------------------------------------------------

bool NullAudioDevice::open() {
    // The last value of a logged call is its result: 1 or 0 here, an id or -1 for load and play.
    calls_.push_back({Op::Open, -1, 0, false, enabled_ ? 1 : 0});
    open_ = enabled_;
    return open_;
}

void NullAudioDevice::close() {
    calls_.push_back({Op::Close});
    // Voices end and clip ids start again from 0 on the next open, as with the real device.
    for (Voice& v : voices_) v.active = false;
    clipSeconds_.clear();
    open_ = false;
}

int NullAudioDevice::load(const PcmClip& clip) {
    int id = -1;
    if (open_ && !clip.samples.empty()) {
        clipSeconds_.push_back(clip.seconds());
        id = static_cast<int>(clipSeconds_.size()) - 1;
    }
    // Refused loads are logged too, with -1 as the result.
    calls_.push_back({Op::Load, -1, 0, false, id});
    return id;
}

int NullAudioDevice::play(int clipId, float volume01, bool loop) {
    int id = -1;
    if (open_ && clipId >= 0 && clipId < static_cast<int>(clipSeconds_.size())) {
        for (int ch = 0; ch < kVoices; ++ch) {
            Voice& v = voices_[static_cast<std::size_t>(ch)];
            if (v.active) continue;
            // The old generation is read before the slot is overwritten, so the count carries on
            // from the slot's previous voice.
            v = {nextGeneration(v.generation),
                 clipId,
                 clampVolume(volume01),
                 clipSeconds_[static_cast<std::size_t>(clipId)],
                 loop,
                 true};
            id = voiceId(ch, v.generation);
            break;
        }
    }
    // Logs the volume as the caller passed it; the voice itself holds the clamped one. A volume of
    // 1.5 is logged as 1.5 and reads back as 1.
    calls_.push_back({Op::Play, clipId, volume01, loop, id});
    return id;
}

int NullAudioDevice::slotOf(int voice) const {
    if (voice < kVoices) return -1;
    const int slot = voice % kVoices;
    const Voice& v = voices_[static_cast<std::size_t>(slot)];
    return v.active && v.generation == voice / kVoices ? slot : -1;
}

void NullAudioDevice::stop(int voice) {
    // Logged before the id is checked, so calls with stale ids show up as well.
    calls_.push_back({Op::Stop, voice});
    const int slot = slotOf(voice);
    if (slot >= 0) voices_[static_cast<std::size_t>(slot)].active = false;
}

void NullAudioDevice::setVolume(int voice, float volume01) {
    calls_.push_back({Op::SetVolume, voice, volume01});
    const int slot = slotOf(voice);
    if (slot >= 0) voices_[static_cast<std::size_t>(slot)].volume = clampVolume(volume01);
}

bool NullAudioDevice::playing(int voice) const {
    return slotOf(voice) >= 0;
}

void NullAudioDevice::stopAll() {
    calls_.push_back({Op::StopAll});
    for (Voice& v : voices_) v.active = false;
}

void NullAudioDevice::advance(float seconds) {
    for (Voice& v : voices_) {
        if (!v.active || v.loop) continue;
        // A clip of 1.5 seconds has 0.5 left after advance(1) and ends with a further
        // advance(0.5), since reaching exactly 0 counts as over. Looping voices run until they are
        // stopped or the device closes.
        v.remaining -= seconds;
        if (v.remaining <= 0) v.active = false;
    }
}

float NullAudioDevice::volume(int voice) const {
    const int slot = slotOf(voice);
    // -1 marks a voice that has ended or never was, distinct from 0 for a silent one.
    return slot >= 0 ? voices_[static_cast<std::size_t>(slot)].volume : -1.0f;
}

int NullAudioDevice::clipOf(int voice) const {
    const int slot = slotOf(voice);
    return slot >= 0 ? voices_[static_cast<std::size_t>(slot)].clip : -1;
}

int NullAudioDevice::count(Op op) const {
    int n = 0;
    // Counts calls made, failed ones included.
    for (const Call& c : calls_) n += c.op == op ? 1 : 0;
    return n;
}

}  // namespace eng
