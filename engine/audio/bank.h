#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// Every synthesized clip, rendered off the calling thread and loaded into an output as each is
// done, found by name; and the voices that play them by name.
#include <array>
#include <atomic>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

namespace eng {

class SoundBank {
  public:
    static constexpr std::size_t kClips = kClipCount;
    using Render = std::function<PcmClip(std::string_view name)>;

    /// `render` makes a clip from its name (tests slow it down or hold it back).
    explicit SoundBank(Render render = synthesize);
    /// Waits for the clips being rendered; the others are left.
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    /// Starts rendering every clip in clipNames() on worker threads and returns at once (the
    /// whole set is about 0.1 s of work in an optimized build, half of it the music loop).
    void start();
    /// Loads into `output` the clips rendered since the last call; true once every clip is in.
    /// Call it on the thread that plays them.
    bool update(AudioOutput& output);
    /// Waits for the named clip (starting the workers if need be) and loads it.
    void await(std::string_view name, AudioOutput& output);
    /// Renders every clip and loads it into `output` before returning. Ids stay valid until
    /// the output closes.
    void load(AudioOutput& output);

    /// True once the named clip is in the output (whether or not the output took it).
    bool loaded(std::string_view name) const;
    /// Clip id for `name`, or -1 when the name is unknown, the clip is not loaded yet or the
    /// output refused it.
    int id(std::string_view name) const;
    /// Length of the named clip in seconds, 0 when unknown or not loaded yet.
    float seconds(std::string_view name) const;
    /// Index of `name` in clipNames(), or -1.
    static int indexOf(std::string_view name);

  private:
    void work();
    void loadOne(std::size_t i, AudioOutput& output);

    Render render_;
    bool started_ = false;
    std::vector<std::thread> workers_;
    std::atomic<std::size_t> next_{0};  ///< the next clip a worker takes, in render order
    std::atomic<bool> stop_{false};
    std::array<PcmClip, kClips> clips_;
    std::array<std::atomic<bool>, kClips> rendered_{};
    std::array<bool, kClips> loaded_{};
    std::size_t loadedCount_ = 0;
    std::array<int, kClips> ids_ = [] {
        std::array<int, kClips> a{};
        a.fill(-1);
        return a;
    }();
    std::array<float, kClips> seconds_{};
};

/// Plays a bank's clips by name on an output. A clip asked for before it is rendered gets a
/// voice that waits: it starts from the clip's first sample once update() has loaded the clip,
/// at the volume last set, unless it was stopped first. Voice ids are this player's own and go
/// stale as the output's do.
class BankPlayer {
  public:
    BankPlayer(SoundBank& bank, AudioOutput& output) : bank_(bank), output_(output) {}

    /// Loads the clips rendered since the last call and starts the voices waiting for them.
    void update();
    int play(std::string_view clip, float volume01, bool loop);  ///< voice or -1
    void stop(int voice);
    void setVolume(int voice, float volume01);
    /// True while the voice sounds or waits for its clip.
    bool playing(int voice) const;
    /// Seconds the clip lasts, waiting for it to be rendered if need be (0 when unknown).
    float clipLength(std::string_view clip);
    /// Stops every voice, waiting ones included.
    void stopAll();

  private:
    struct Voice {
        int generation = 0;
        int clip = -1;    ///< index in clipNames() while waiting
        int output = -1;  ///< the output's voice once started
        float volume = 0;
        bool loop = false;
        bool waiting = false;
    };
    int slotOf(int voice) const;
    bool busy(const Voice& v) const { return v.waiting || output_.playing(v.output); }

    SoundBank& bank_;
    AudioOutput& output_;
    std::array<Voice, AudioOutput::kVoices> voices_{};
};

}  // namespace eng
