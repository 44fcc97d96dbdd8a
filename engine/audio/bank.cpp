/*
 * Renders the synthesized clips on worker threads and plays them by name, even before they are
 * ready. Workers take clips in render order, write each into its own place and raise its rendered_
 * flag; the thread that owns the output then loads flagged clips in update() or await(). Only the
 * atomics are shared freely: a clip belongs to its worker until its flag is set and to the calling
 * thread afterwards. BankPlayer adds voices on top, and its update() must keep being called, since
 * that is where waiting voices start.
 */
#include "engine/audio/bank.h"

#include <algorithm>
#include <utility>

// A browser build without threads renders the clips where it starts them.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SCHOOL_BANK_THREADS 0
#else
#define SCHOOL_BANK_THREADS 1
#endif

namespace eng {

namespace {

// The music loop is half the work: it goes first, so two workers finish about together.
std::array<std::size_t, SoundBank::kClips> renderOrder() {
    std::array<std::size_t, SoundBank::kClips> order{};
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const int music = SoundBank::indexOf("music");
    // Moves the music index to the front and shifts those before it: with music at 3, 0 1 2 3 4
    // becomes 3 0 1 2 4. An index of 0 is already in front, and -1 means there is no such clip.
    if (music > 0) std::rotate(order.begin(), order.begin() + music, order.begin() + music + 1);
    return order;
}

}  // namespace

SoundBank::SoundBank(Render render) : render_(std::move(render)) {}

SoundBank::~SoundBank() {
    // A game that quits at once waits for the clips being rendered, not for the rest.
    stop_ = true;
    // The workers use this object's members, so they must have ended before any member is
    // destroyed.
    for (std::thread& t : workers_) t.join();
}

void SoundBank::start() {
    if (started_) return;
    started_ = true;
#if SCHOOL_BANK_THREADS
    // Two workers where the main thread keeps a core of its own for the window and the first
    // frame, one on a smaller machine.
    const unsigned n = std::thread::hardware_concurrency() >= 4 ? 2 : 1;
    // hardware_concurrency() may return 0 when the count is unknown, which gives one worker.
    for (unsigned k = 0; k < n; ++k) workers_.emplace_back([this] { work(); });
#else
    work();
#endif
}

void SoundBank::work() {
    static const std::array<std::size_t, kClips> order = renderOrder();
    const auto names = clipNames();
    // fetch_add hands each position to exactly one worker, so no two write the same clip. stop_ is
    // looked at between clips, never during one.
    for (std::size_t k; !stop_ && (k = next_.fetch_add(1)) < kClips;) {
        const std::size_t i = order[k];
        clips_[i] = render_(names[i]);
        // The release store publishes the finished clip to the acquire loads in update() and
        // await(); it has to come after the write to clips_[i].
        rendered_[i].store(true, std::memory_order_release);
        rendered_[i].notify_all();
    }
}

void SoundBank::loadOne(std::size_t i, AudioOutput& output) {
    ids_[i] = output.load(clips_[i]);
    // The length is read before the samples are dropped on the next line. A refused clip keeps id
    // -1 but still counts as loaded, so nothing waits for it again.
    seconds_[i] = clips_[i].seconds();
    clips_[i] = {};  // the output keeps what it needs
    loaded_[i] = true;
    ++loadedCount_;
}

bool SoundBank::update(AudioOutput& output) {
    if (loadedCount_ == kClips) return true;
    for (std::size_t i = 0; i < kClips; ++i)
        if (!loaded_[i] && rendered_[i].load(std::memory_order_acquire)) loadOne(i, output);
    return loadedCount_ == kClips;
}

void SoundBank::await(std::string_view name, AudioOutput& output) {
    const int i = indexOf(name);
    if (i < 0 || loaded_[static_cast<std::size_t>(i)]) return;
    start();
    // Returns at once if the clip is already rendered. The update() after it also loads any other
    // clips that are ready.
    rendered_[static_cast<std::size_t>(i)].wait(false, std::memory_order_acquire);
    update(output);
}

void SoundBank::load(AudioOutput& output) {
    start();
    for (std::string_view name : clipNames()) await(name, output);
}

int SoundBank::indexOf(std::string_view name) {
    const auto names = clipNames();
    for (std::size_t i = 0; i < kClips; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

bool SoundBank::loaded(std::string_view name) const {
    const int i = indexOf(name);
    return i >= 0 && loaded_[static_cast<std::size_t>(i)];
}

int SoundBank::id(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? -1 : ids_[static_cast<std::size_t>(i)];
}

float SoundBank::seconds(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? 0.0f : seconds_[static_cast<std::size_t>(i)];
}

// ---- BankPlayer ------------------------------------------------------------------------------

namespace {
constexpr int kVoices = AudioOutput::kVoices;
// Keeps the largest id, generation * kVoices + slot, within a 32-bit int.
constexpr int kMaxGeneration = 0x7fffffff / kVoices - 1;
}  // namespace

int BankPlayer::slotOf(int voice) const {
    // Generations start at 1, so real ids are never below kVoices; this turns away -1 as well. If
    // kVoices were 8, id 19 would mean slot 3 in generation 2.
    if (voice < kVoices) return -1;
    const int slot = voice % kVoices;
    const Voice& v = voices_[static_cast<std::size_t>(slot)];
    return v.generation == voice / kVoices && busy(v) ? slot : -1;
}

void BankPlayer::update() {
    if (bank_.update(output_)) {
        // A complete bank does not mean that no voice is waiting: clipLength() can load the last
        // clip without starting the voices that wait for it.
        bool waiting = false;
        for (const Voice& v : voices_) waiting = waiting || v.waiting;
        if (!waiting) return;
    }
    const auto names = clipNames();
    for (Voice& v : voices_) {
        if (!v.waiting || !bank_.loaded(names[static_cast<std::size_t>(v.clip)])) continue;
        v.waiting = false;
        const int id = bank_.id(names[static_cast<std::size_t>(v.clip)]);
        v.output = id < 0 ? -1 : output_.play(id, v.volume, v.loop);
    }
}

int BankPlayer::play(std::string_view clip, float volume01, bool loop) {
    const int index = SoundBank::indexOf(clip);
    if (index < 0) return -1;
    // Picks up freshly rendered clips first, so this clip may start directly instead of waiting.
    update();
    int slot = 0;
    while (slot < kVoices && busy(voices_[static_cast<std::size_t>(slot)])) ++slot;
    if (slot == kVoices) return -1;
    Voice& v = voices_[static_cast<std::size_t>(slot)];
    v.volume = volume01;
    v.loop = loop;
    v.clip = index;
    v.output = -1;
    v.waiting = !bank_.loaded(clip);
    if (!v.waiting) {
        const int id = bank_.id(clip);
        v.output = id < 0 ? -1 : output_.play(id, volume01, loop);
        // The slot stays free, as it is neither waiting nor tied to an output voice.
        if (v.output < 0) return -1;
    }
    v.generation = v.generation >= kMaxGeneration ? 1 : v.generation + 1;
    return v.generation * kVoices + slot;
}

void BankPlayer::stop(int voice) {
    const int slot = slotOf(voice);
    if (slot < 0) return;
    Voice& v = voices_[static_cast<std::size_t>(slot)];
    if (!v.waiting) output_.stop(v.output);
    v.waiting = false;
    v.output = -1;
}

void BankPlayer::setVolume(int voice, float volume01) {
    const int slot = slotOf(voice);
    if (slot < 0) return;
    Voice& v = voices_[static_cast<std::size_t>(slot)];
    // Remembered for a waiting voice too, since update() starts it at this volume.
    v.volume = volume01;
    if (!v.waiting) output_.setVolume(v.output, volume01);
}

bool BankPlayer::playing(int voice) const {
    return slotOf(voice) >= 0;
}

float BankPlayer::clipLength(std::string_view clip) {
    bank_.await(clip, output_);
    return bank_.seconds(clip);
}

void BankPlayer::stopAll() {
    // Waiting voices are cleared as well, or a later update() would start them.
    for (Voice& v : voices_) v.waiting = false, v.output = -1;
    output_.stopAll();
}

}  // namespace eng
