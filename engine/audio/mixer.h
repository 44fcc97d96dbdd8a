#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// Sound output: an interface the game calls, the SDL_mixer device behind it, and a recording
// stand-in for headless runs and tests.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/synth.h"

struct Mix_Chunk;

namespace eng {

/// Clip ids come from load() and stay valid until close(). Voice ids come from play() and go
/// stale once the voice ends or is stopped: a stale id reads as not playing and is ignored by
/// stop() and setVolume(), even after its channel has been handed to a new voice.
class AudioOutput {
  public:
    static constexpr int kVoices = 32;  ///< voices that can sound at once

    virtual ~AudioOutput() = default;
    /// True when sound is on. False is not an error: there is simply nothing to hear.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool enabled() const = 0;
    /// Keeps what the device needs of the clip (the caller may drop it); -1 when off or for an
    /// empty clip.
    virtual int load(const PcmClip& clip) = 0;
    /// Starts a voice at volume 0..1 (clamped); -1 when off, the clip is unknown or every voice
    /// is busy. A looping voice plays until stopped.
    virtual int play(int clipId, float volume01, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume01) = 0;
    virtual bool playing(int voice) const = 0;
    virtual void stopAll() = 0;
};

/// SDL audio through SDL_mixer. Only one may be open at a time (SDL_mixer is process-wide).
/// SDL_AUDIODRIVER picks the driver ("dummy" plays into nothing, in real time). Without a usable
/// driver open() logs one info line and every call is a no-op.
class AudioDevice final : public AudioOutput {
  public:
    AudioDevice() = default;
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool open() override;
    void close() override;
    bool enabled() const override { return open_; }
    int load(const PcmClip& clip) override;
    int play(int clipId, float volume01, bool loop) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume01) override;
    bool playing(int voice) const override;
    void stopAll() override;

  private:
    int channelOf(int voice) const;

    bool open_ = false;
    std::vector<Mix_Chunk*> chunks_;  // by clip id; null where the device was off at load
    std::array<int, kVoices> generation_{};
};

/// Plays nothing and remembers every call (the record grows without bound: tests only). Voices end
/// when stopped, or when advance() passes the end of a one-shot clip.
class NullAudioDevice final : public AudioOutput {
  public:
    enum class Op { Open, Close, Load, Play, Stop, SetVolume, StopAll };
    struct Call {
        Op op;
        int id = -1;  ///< clip id for Load and Play, voice id for Stop and SetVolume
        float volume = 0;
        bool loop = false;
        int result = -1;  ///< what Load and Play returned
    };

    /// `enabled` false stands in for a machine without sound: play() then returns -1.
    explicit NullAudioDevice(bool enabled = true) : enabled_(enabled) {}

    bool open() override;
    void close() override;
    bool enabled() const override { return open_; }
    int load(const PcmClip& clip) override;
    int play(int clipId, float volume01, bool loop) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume01) override;
    bool playing(int voice) const override;
    void stopAll() override;

    /// Moves the stand-in's clock on by `seconds`, ending one-shots that run out.
    void advance(float seconds);
    /// Current volume of a voice, or -1 when it is not playing.
    float volume(int voice) const;
    /// Clip id a voice plays, or -1 when it is not playing.
    int clipOf(int voice) const;
    /// Every call so far, oldest first.
    const std::vector<Call>& calls() const { return calls_; }
    int count(Op op) const;
    void clearCalls() { calls_.clear(); }

  private:
    struct Voice {
        int generation = 0;
        int clip = -1;
        float volume = 0;
        float remaining = 0;  // seconds; ignored when looping
        bool loop = false;
        bool active = false;
    };
    int slotOf(int voice) const;  // index of the voice's slot while it plays, else -1

    bool enabled_;
    bool open_ = false;
    std::vector<float> clipSeconds_;
    std::array<Voice, kVoices> voices_{};
    std::vector<Call> calls_;
};

}  // namespace eng
