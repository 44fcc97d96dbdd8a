/*
 * Turns a clip name into 16-bit mono samples by arithmetic alone. synthesize() finds the name in
 * kRecipes, calls its render function for a float buffer, fades the edges unless the clip loops,
 * and has toPcm() scale the result to the recipe's peak. Renderers start from silence() and mix
 * into it with addNote() for pitched sound and addBurst() for filtered noise, or run their own
 * sample loops. Because scaling comes last, gains count only relative to one another within a
 * clip. Noise generators and filters are local to a render, so clips can be rendered in any order.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/base/math.h"

namespace eng {

float PcmClip::seconds() const {
    // Guards the divisions below: a clip with no rate or no channels has length 0.
    if (sampleRate <= 0 || channels <= 0) return 0;
    return static_cast<float>(samples.size()) / static_cast<float>(channels) /
           static_cast<float>(sampleRate);
}

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 2.0f * kPi;

using Buffer = std::vector<float>;

// Rounds to the nearest frame, so 0.001 s (44.1 frames) gives 44. Times go through here before
// they become buffer sizes or indices.
int frames(float seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}
float timeOf(int frame) {
    return static_cast<float>(frame) / kRate;
}
Buffer silence(float seconds) {
    return Buffer(static_cast<std::size_t>(frames(seconds)), 0.0f);
}
// Equal temperament around note 69 at 440 Hz, with twelve steps to the octave: 72 gives 440 *
// 2^(3/12), about 523.25 Hz.
float noteHz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Table sine with linear interpolation, good to about 1e-6, far below 16-bit resolution: libm's
// sinf was most of the music loop's render time.
float sine(float radians) {
    constexpr int kSize = 4096;
    // One entry more than kSize, so that table[i + 1] exists for the last index, 4095, without a
    // second wrap. Built on the first call.
    static const std::array<float, kSize + 1> table = [] {
        std::array<float, kSize + 1> t{};
        for (int i = 0; i <= kSize; ++i)
            t[static_cast<std::size_t>(i)] =
                static_cast<float>(std::sin(2 * std::numbers::pi * i / kSize));
        return t;
    }();
    const float pos = radians * (kSize / kTwoPi);
    int whole = static_cast<int>(pos);  // truncation, not floor(): floorf is a call on x86-64
    // Truncation rounds negative positions up, so this steps down to the true floor: -0.25 becomes
    // whole = -1, and the mask below turns that into index 4095 with a fraction of 0.75.
    if (pos < static_cast<float>(whole)) --whole;
    const auto i = static_cast<std::size_t>(whole & (kSize - 1));
    return table[i] + (pos - static_cast<float>(whole)) * (table[i + 1] - table[i]);
}
float cosine(float radians) {
    return sine(radians + kPi / 2);
}

// Our own generator rather than <random>, whose distributions differ between standard libraries.
struct Noise {
    // Must be seeded non-zero: the shifts and xors in next() map zero to zero, which would give a
    // constant -1.
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to -1..1. Every call moves the state on, so adding, dropping or
        // reordering calls in a renderer changes all the noise after that point.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * 0.5f * (next() + 1.0f); }
};

// Direct form I biquad (Robert Bristow-Johnson's cookbook coefficients).
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. A filter therefore belongs to one signal and must see its
    // samples in order.
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad bandpass(float hz, float q) {
        Biquad f;
        f.setBandpass(hz, q);
        return f;
    }
    static Biquad lowpass(float hz, float q = 0.707f) { return make(hz, q, false); }
    static Biquad highpass(float hz, float q = 0.707f) { return make(hz, q, true); }

    // Changes the coefficients but keeps the history, which lets whoosh() retune the filter on
    // every sample without restarting it. The gain at hz itself is 1, whatever q is.
    void setBandpass(float hz, float q) {
        const float w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0 = alpha / a0;
        b1 = 0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    float run(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

  private:
    static Biquad make(float hz, float q, bool high) {
        Biquad f;
        const float w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
        // The low-pass and high-pass forms differ only in this term and the sign of b1. Low-pass
        // has a gain of 1 at 0 Hz; high-pass has b0 + b1 + b2 = 0, so a constant offset is
        // removed.
        const float a0 = 1 + alpha, edge = high ? (1 + c) : (1 - c);
        f.b0 = edge / 2 / a0;
        f.b1 = (high ? -edge : edge) / a0;
        f.b2 = f.b0;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
};

// The defaults describe a plain held sine, so a renderer names just what differs. Designated
// initializers must keep the order of declaration here.
struct Timbre {
    std::array<float, 6> partials{1};  ///< level of harmonics 1..6
    float attack = 0.005f;             ///< seconds to full level
    float decay = 0;                   ///< exponential time constant in seconds; 0 holds
    float release = 0.05f;             ///< seconds of fade after the note's length
    float fmRatio = 0;                 ///< modulator over carrier frequency, a whole number
    float fmIndex = 0;                 ///< peak phase deviation in radians
    float fmDecay = 0;                 ///< time constant of the index; 0 holds
    float vibratoHz = 0;
    float vibratoCents = 0;
    float glide = 1;  ///< pitch multiplier reached at the end of the note's length
};

struct Note {
    float start;   ///< seconds
    float length;  ///< seconds before the release begins
    float hz;
    float gain;
};

// Wrapping notes spill their tails over the end into the start, which is what makes a loop
// seamless: the seam hears the same overlap as any bar line inside it.
// Envelopes and glides advance by a constant ratio per sample, and the harmonics come from the
// Chebyshev recurrence sin((k+1)x+f) = 2cos(x)sin(kx+f) - sin((k-1)x+f): the music loop alone
// is millions of note samples, and start-up waits for them.
void addNote(Buffer& out, const Note& n, const Timbre& t, bool wrap = false) {
    // The note sounds for its length plus its release. Start must not be negative, since it
    // becomes an index. Without wrap, whatever runs past the buffer is cut off.
    const int begin = frames(n.start), count = frames(n.length + t.release);
    const int size = static_cast<int>(out.size());
    if (size == 0) return;
    const int attackFrames = frames(t.attack), releaseStart = frames(n.length);
    const int releaseFrames = std::max(1, frames(t.release));
    // Multiplying by this once per sample leaves 1/e of the level after `decay` seconds: 0.35 s is
    // 15435 samples. A decay of 0 gives a ratio of 1, which holds the level.
    const float decayStep = t.decay > 0 ? std::exp(-1.0f / (t.decay * kRate)) : 1.0f;
    const float fmStep = t.fmDecay > 0 ? std::exp(-1.0f / (t.fmDecay * kRate)) : 1.0f;
    // The root that reaches `glide` after releaseStart multiplications. In tap(), 0.05 s is 2205
    // steps, taking 1000 Hz down to 550 Hz. The max() keeps a zero-length note from dividing by
    // zero.
    const float glideStep =
        t.glide != 1 ? std::pow(t.glide, 1.0f / static_cast<float>(std::max(1, releaseStart)))
                     : 1.0f;
    // Cents to a frequency fraction, using 2^x - 1 = x ln 2 for small x: 12 cents is about 0.0069,
    // so the pitch swings by some 0.7 percent either way.
    const float vibratoDepth = t.vibratoCents / 1200 * std::numbers::ln2_v<float>;
    // Index of the highest partial in use, so the harmonic loop can stop there; a pure sine skips
    // it altogether.
    std::size_t top = 0;
    for (std::size_t k = 0; k < t.partials.size(); ++k)
        if (t.partials[k] != 0) top = k;

    // Phases wrap to one turn: sin() of large arguments is slow, and whole-number FM ratios
    // keep the modulator continuous across the wrap.
    float phase = 0, lfo = 0, level = 1, fmIndex = t.fmIndex, bend = 1;
    int at = begin % size;
    if (!wrap && begin >= size) return;
    for (int i = 0; i < count; ++i, ++at) {
        if (at >= size) {
            if (!wrap) break;
            at = 0;
        }
        // An attack of 0 frames never reaches the division. The decay runs from the first sample,
        // during the attack too.
        float env = i < attackFrames ? static_cast<float>(i) / attackFrames : 1.0f;
        env *= level;
        level *= decayStep;
        // Raised cosine from 1 down to 0. The clamp holds it at 0 if rounding makes the note a
        // frame longer than length and release counted apart; without it the cosine would start to
        // rise again.
        if (i > releaseStart)
            env *= 0.5f * (1 + cosine(kPi * std::min(1.0f, static_cast<float>(i - releaseStart) /
                                                               releaseFrames)));
        float hz = n.hz * bend;
        // Bending stops when the release begins, so the tail keeps the final pitch.
        if (i < releaseStart) bend *= glideStep;
        if (vibratoDepth > 0) {
            hz *= 1 + vibratoDepth * sine(lfo);
            lfo += kTwoPi * t.vibratoHz / kRate;
            if (lfo >= kTwoPi) lfo -= kTwoPi;
        }
        phase += kTwoPi * hz / kRate;
        // One subtraction is enough as long as hz stays below the sample rate, because the phase
        // then grows by less than a turn per sample.
        if (phase >= kTwoPi) phase -= kTwoPi;

        // Seeds for the recurrence, with x the phase and f the FM offset: `below` is sin(f),
        // harmonic 0, and `current` is sin(x + f), harmonic 1. Without FM, f is 0 and so is
        // `below`. The same f enters every harmonic and is not multiplied by its number.
        float below = 0, current = 0;
        if (fmIndex != 0) {
            const float fm = fmIndex * sine(t.fmRatio * phase);
            fmIndex *= fmStep;
            below = sine(fm);
            current = sine(phase + fm);
        } else {
            current = sine(phase);
        }
        const float twoCos = 2 * cosine(phase);
        float v = t.partials[0] * current;
        for (std::size_t k = 1; k <= top; ++k) {
            const float next = twoCos * current - below;
            below = current;
            current = next;
            v += t.partials[k] * current;
        }
        // Adds rather than assigns, so notes and bursts mix in the same buffer.
        out[static_cast<std::size_t>(at)] += n.gain * env * v;
    }
}

// A burst of shaped noise starting at `start` seconds, decaying with time constant `decay`.
void addBurst(Buffer& out, float start, float decay, float gain, Biquad filter, Noise& noise) {
    const int begin = frames(start), count = frames(decay * 8);
    for (int i = 0; i < count && begin + i < static_cast<int>(out.size()); ++i)
        out[static_cast<std::size_t>(begin + i)] +=
            gain * std::exp(-timeOf(i) / decay) * filter.run(noise.next());
}

float smoothstep(float x) {
    x = clamp01(x);
    return x * x * (3 - 2 * x);
}

// ---- the clips -------------------------------------------------------------------------------

Buffer click() {
    Buffer b = silence(0.06f);
    Noise noise{0x1001};
    // With the default release this note lasts 0.08 s, longer than the buffer. The cut is harmless
    // to the ear because the 0.008 s decay has brought the level to e^-7.5 by then.
    addNote(b, {0, 0.03f, 1800, 1},
            {.partials = {1, 0, 0.35f}, .attack = 0.0005f, .decay = 0.008f});
    addBurst(b, 0, 0.002f, 0.5f, Biquad::highpass(1500), noise);
    return b;
}

Buffer tap() {
    Buffer b = silence(0.09f);
    Noise noise{0x1002};
    addNote(b, {0, 0.05f, 1000, 1},
            {.attack = 0.001f, .decay = 0.018f, .release = 0.03f, .glide = 0.55f});
    addBurst(b, 0, 0.002f, 0.25f, Biquad::lowpass(3000), noise);
    return b;
}

constexpr Timbre kBell{.partials = {1, 0, 0.2f},
                       .attack = 0.003f,
                       .decay = 0.35f,
                       .release = 0.25f,
                       .fmRatio = 3,
                       .fmIndex = 1.2f,
                       .fmDecay = 0.15f};

constexpr Timbre kBrass{
    .partials = {1, 0.65f, 0.45f, 0.3f, 0.2f, 0.12f}, .attack = 0.025f, .release = 0.06f};

// Works on a copy, so kBrass itself keeps its short release and steady pitch for the quick notes.
Timbre held(Timbre t, float release) {
    t.release = release;
    t.vibratoHz = 5;
    t.vibratoCents = 12;
    return t;
}

// Three rising notes 0.09 s apart lead to a chord at 0.27 s, where a fourth would fall. The chord
// ends at 0.27 + 0.55 + 0.25 = 1.07 s, inside the buffer; lengthening a note or its release means
// lengthening the buffer too.
Buffer complete() {
    Buffer b = silence(1.15f);
    const int run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        addNote(b, {0.09f * static_cast<float>(i), 0.25f, noteHz(run[i]), 0.8f}, kBell);
    addNote(b, {0.27f, 0.55f, noteHz(84), 1.0f}, kBell);
    addNote(b, {0.27f, 0.55f, noteHz(79), 0.4f}, kBell);
    addNote(b, {0.27f, 0.55f, noteHz(76), 0.4f}, kBell);
    return b;
}

Buffer fail() {
    Buffer b = silence(1.75f);
    // Odd harmonics only, which gives the hollow tone.
    const Timbre hollow{.partials = {1, 0, 0.3f, 0, 0.15f}, .attack = 0.015f, .release = 0.08f};
    // Falls by semitones, 67, 66, 65, every 0.28 s; the long note on 64 takes the fourth place at
    // 0.84 s.
    for (int i = 0; i < 3; ++i)
        addNote(b, {0.28f * static_cast<float>(i), 0.22f, noteHz(67 - i), 0.8f}, hollow);
    Timbre sag = hollow;
    sag.release = 0.25f;
    sag.vibratoHz = 5.5f;
    sag.vibratoCents = 25;
    addNote(b, {0.84f, 0.6f, noteHz(64), 0.8f}, sag);
    return b;
}

Buffer fanfare() {
    Buffer b = silence(1.6f);
    for (int i = 0; i < 3; ++i)
        addNote(b, {0.14f * static_cast<float>(i), 0.09f, noteHz(67), 0.7f}, kBrass);
    // The chord starts at 0.42 s, three steps of 0.14 s, and has died away by 1.52 s.
    const Timbre chord = held(kBrass, 0.35f);
    for (int note : {60, 72, 76, 79}) addNote(b, {0.42f, 0.75f, noteHz(note), 0.45f}, chord);
    return b;
}

// Four bars of I-vi-IV-V in C at 100 beats a minute: pad, bass and a plucked arpeggio.
Buffer music() {
    constexpr float kBeat = 0.6f, kBar = 4 * kBeat;
    // Exactly 4 * 2.4 = 9.6 s. The length has to be whole bars, or the beat would stumble each
    // time the loop restarts.
    Buffer b = silence(4 * kBar);
    struct Chord {
        int root;
        std::array<int, 3> triad;
    };
    constexpr Chord kChords[] = {
        {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}};
    const Timbre pad{.partials = {1, 0.3f, 0.12f, 0.05f},
                     .attack = 0.35f,
                     .release = 0.6f,
                     .vibratoHz = 4,
                     .vibratoCents = 6};
    const Timbre bass{
        .partials = {1, 0.4f, 0.1f}, .attack = 0.01f, .decay = 0.5f, .release = 0.15f};
    const Timbre pluck{.partials = {1, 0, 0.15f},
                       .attack = 0.004f,
                       .decay = 0.22f,
                       .release = 0.1f,
                       .fmRatio = 2,
                       .fmIndex = 0.8f,
                       .fmDecay = 0.1f};
    // Indices into `tones`, one per half beat (0.3 s), so eight steps fill a bar.
    constexpr int kPattern[] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = kChords[bar];
        const float at = kBar * static_cast<float>(bar);
        // The pad lasts 2.2 + 0.6 = 2.8 s in a 2.4 s bar, so chords overlap by 0.4 s. The last
        // bar's overlap wraps into the first, which is why these calls pass wrap = true.
        for (int note : c.triad) addNote(b, {at, kBar - 0.2f, noteHz(note), 0.22f}, pad, true);
        addNote(b, {at, 1.0f, noteHz(c.root), 0.5f}, bass, true);
        // The second bass note comes on the third beat, a fifth (seven semitones) above the root.
        addNote(b, {at + 2 * kBeat, 1.0f, noteHz(c.root + 7), 0.4f}, bass, true);
        // The triad an octave up, then its lowest note two octaves up, keeping the arpeggio above
        // the pad.
        const int tones[] = {c.triad[0] + 12, c.triad[1] + 12, c.triad[2] + 12, c.triad[0] + 24};
        for (int step = 0; step < 8; ++step)
            addNote(b,
                    {at + kBeat / 2 * static_cast<float>(step), 0.2f, noteHz(tones[kPattern[step]]),
                     0.28f},
                    pluck, true);
    }
    return b;
}

Buffer type() {
    Buffer b = silence(0.05f);
    Noise noise{0x1007};
    addBurst(b, 0, 0.004f, 0.7f, Biquad::highpass(2000), noise);
    addNote(b, {0, 0.01f, 2600, 0.6f},
            {.partials = {1, 0, 0, 0.3f}, .attack = 0.0003f, .decay = 0.008f});
    addNote(b, {0, 0.01f, 4300, 0.4f}, {.attack = 0.0003f, .decay = 0.005f});
    return b;
}

Buffer goal() {
    Buffer b = silence(1.25f);
    const int run[] = {72, 74, 76, 79};
    Timbre quick = kBrass;
    quick.attack = 0.01f;
    quick.release = 0.04f;
    // Notes start every 0.07 s and the last at 0.21 s, leading into the chord at 0.3 s.
    for (int i = 0; i < 4; ++i)
        addNote(b, {0.07f * static_cast<float>(i), 0.06f, noteHz(run[i]), 0.6f}, quick);
    const Timbre chord = held(kBrass, 0.35f);
    for (int note : {72, 76, 79, 84}) addNote(b, {0.3f, 0.55f, noteHz(note), 0.4f}, chord);
    addNote(b, {0.3f, 0.3f, noteHz(96), 0.25f}, kBell);
    return b;
}

Buffer pop() {
    Buffer b = silence(0.2f);
    Noise noise{0x1009};
    // Mostly the crack of the skin tearing, with a little air thump under it.
    addBurst(b, 0, 0.003f, 1.0f, Biquad::highpass(1200), noise);
    addBurst(b, 0, 0.015f, 0.8f, Biquad::lowpass(3500), noise);
    addNote(b, {0, 0.08f, 200, 0.25f}, {.attack = 0.0003f, .decay = 0.03f, .glide = 0.3f});
    return b;
}

// Stick-slip: a wandering train of impulses rings a few wooden resonances.
Buffer door() {
    constexpr float kLength = 1.1f;
    Buffer b = silence(kLength);
    Noise noise{0x100a};
    Biquad low = Biquad::bandpass(480, 8), mid = Biquad::bandpass(1100, 10),
           high = Biquad::bandpass(2300, 12);
    float pulse = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = timeOf(static_cast<int>(i));
        // Impulses per second. The slow term runs from 0 to 30 and starts at its lowest, the
        // faster one adds up to 6 either way, so the rate stays within 22 to 64.
        const float rate = 28 + 30 * (0.5f + 0.5f * std::sin(kTwoPi * 0.9f * t - kPi / 2)) +
                           6 * std::sin(kTwoPi * 3.1f * t);
        pulse += rate / kRate;
        float excite = 0.02f * noise.next();
        if (pulse >= 1) {
            // Subtracting 1 instead of resetting to 0 carries the fraction over, so the spacing
            // follows the rate without drift. The step per sample is far below 1, so one impulse
            // at a time is enough.
            pulse -= 1;
            excite += 1 + 0.3f * noise.next();
        }
        // Fades in over 0.08 s and out over the last 0.25 s.
        const float env = smoothstep(t / 0.08f) * smoothstep((kLength - t) / 0.25f);
        b[i] = env * (low.run(excite) + 0.7f * mid.run(excite) + 0.35f * high.run(excite));
    }
    return b;
}

Buffer lock() {
    Buffer b = silence(0.2f);
    Noise noise{0x100b};
    const float clicks[][2] = {{0, 0.6f}, {0.07f, 1.0f}};  // the bolt, then the latch
    for (const auto& [at, gain] : clicks) {
        addBurst(b, at, 0.0015f, gain, Biquad::highpass(1500), noise);
        addNote(b, {at, 0.01f, 3100, 0.5f * gain}, {.attack = 0.0003f, .decay = 0.012f});
        addNote(b, {at, 0.01f, 5200, 0.3f * gain}, {.attack = 0.0003f, .decay = 0.007f});
        addNote(b, {at, 0.02f, 700, 0.4f * gain}, {.attack = 0.0005f, .decay = 0.02f});
    }
    return b;
}

Buffer whoosh() {
    constexpr float kLength = 0.55f;
    Buffer b = silence(kLength);
    Noise noise{0x100c};
    Biquad band, rumble = Biquad::lowpass(300);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float x = timeOf(static_cast<int>(i)) / kLength, arc = std::sin(kPi * x);
        // Sweeps the centre from 250 Hz up to 250 * 8 = 2000 Hz at mid-clip and back. It has to
        // come before run(), since a default Biquad passes its input through unfiltered.
        band.setBandpass(250 * std::pow(8.0f, arc), 1.2f);
        const float n = noise.next();
        b[i] = arc * arc * (band.run(n) + 0.5f * rumble.run(n));
    }
    return b;
}

Buffer punch() {
    Buffer b = silence(0.3f);
    Noise noise{0x100d};
    addNote(b, {0, 0.2f, 130, 1.0f},
            {.partials = {1, 0.25f}, .attack = 0.001f, .decay = 0.07f, .glide = 0.35f});
    addBurst(b, 0, 0.008f, 0.7f, Biquad::lowpass(2500), noise);
    addBurst(b, 0, 0.02f, 0.3f, Biquad::bandpass(1200, 1.5f), noise);
    return b;
}

// A crowd: formant-shaped breath noise under a handful of rising "woo" voices.
Buffer cheer() {
    constexpr float kLength = 2.0f;
    Buffer b = silence(kLength);
    Noise noise{0x100e};
    Biquad f1 = Biquad::bandpass(700, 2), f2 = Biquad::bandpass(1200, 3),
           f3 = Biquad::bandpass(2600, 3);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = timeOf(static_cast<int>(i));
        // The mean of three sines at unrelated rates moves the level between 0.75 and 1.25 without
        // an obvious beat.
        const float swell = 1 + 0.25f *
                                    (std::sin(kTwoPi * 3.1f * t) + std::sin(kTwoPi * 4.7f * t + 1) +
                                     std::sin(kTwoPi * 7.3f * t + 2)) /
                                    3;
        const float n = noise.next();
        b[i] = swell * (f1.run(n) + 0.8f * f2.run(n) + 0.4f * f3.run(n));
    }
    Timbre voice{.partials = {1, 0.5f, 0.33f, 0.25f},
                 .attack = 0.1f,
                 .release = 0.4f,
                 .vibratoCents = 30,
                 .glide = 1.2f};
    // The voices get their own buffer so that `soften` below filters them and not the breath
    // noise.
    Buffer voices = silence(kLength);
    for (int v = 0; v < 10; ++v) {
        voice.vibratoHz = noise.range(5, 7);
        // Braces evaluate left to right, so start, length and pitch draw from the noise in a fixed
        // order; plain function arguments would not promise that. The latest possible end is 0.4 +
        // 1.2 + 0.4 = 2.0 s, exactly the buffer.
        addNote(voices,
                {noise.range(0, 0.4f), noise.range(1.0f, 1.2f), noise.range(220, 440), 0.12f},
                voice);
    }
    Biquad soften = Biquad::lowpass(3000);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = timeOf(static_cast<int>(i));
        b[i] = smoothstep(t / 0.2f) * smoothstep((kLength - t) / 0.8f) *
               (b[i] + 2 * soften.run(voices[i]));
    }
    return b;
}

struct Recipe {
    std::string_view name;
    Buffer (*render)();
    float peak;  ///< loudest sample as a fraction of full scale
    bool loop;
};

// The order here is the order clipNames() reports. A new clip needs a row here and a higher
// kClipCount.
constexpr Recipe kRecipes[] = {
    {"click", click, 0.55f, false},      {"tap", tap, 0.5f, false},
    {"complete", complete, 0.7f, false}, {"fail", fail, 0.55f, false},
    {"fanfare", fanfare, 0.7f, false},   {"music", music, 0.45f, true},
    {"type", type, 0.45f, false},        {"goal", goal, 0.7f, false},
    {"pop", pop, 0.85f, false},          {"door", door, 0.6f, false},
    {"lock", lock, 0.6f, false},         {"whoosh", whoosh, 0.6f, false},
    {"punch", punch, 0.85f, false},      {"cheer", cheer, 0.6f, false},
};

static_assert(std::size(kRecipes) == kClipCount);

// Built at compile time with static storage, so the span from clipNames() stays valid for the
// whole run.
constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kRecipes)> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kRecipes[i].name;
    return names;
}();

// Short ramps at both ends: a one-shot that starts or stops on a non-zero sample clicks.
void fadeEdges(Buffer& b) {
    const int in = std::min(frames(0.001f), static_cast<int>(b.size()));
    const int out = std::min(frames(0.01f), static_cast<int>(b.size()));
    for (int i = 0; i < in; ++i) b[static_cast<std::size_t>(i)] *= static_cast<float>(i) / in;
    for (int i = 0; i < out; ++i) {
        const float g = 0.5f * (1 - std::cos(kPi * static_cast<float>(i) / std::max(1, out - 1)));
        b[b.size() - 1 - static_cast<std::size_t>(i)] *= g;
    }
}

// Scales so that the loudest sample lands on `peak`: 0.55 gives about 18022 of 32767. An all-zero
// buffer gets scale 0, which avoids dividing by zero and stays silent.
std::vector<std::int16_t> toPcm(const Buffer& b, float peak) {
    float loudest = 0;
    for (float v : b) loudest = std::max(loudest, std::fabs(v));
    const float scale = loudest > 0 ? peak * 32767.0f / loudest : 0.0f;
    std::vector<std::int16_t> pcm(b.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::clamp(std::lround(b[i] * scale), -32768L, 32767L));
    return pcm;
}

}  // namespace

std::span<const std::string_view> clipNames() {
    return kNames;
}

PcmClip synthesize(std::string_view name) {
    PcmClip clip;
    clip.name = std::string(name);
    clip.sampleRate = kRate;
    clip.channels = 1;
    for (const Recipe& r : kRecipes) {
        if (r.name != name) continue;
        Buffer b = r.render();
        // A loop must skip this: fading its ends would put a dip at every repeat. Fading comes
        // before toPcm() so that the peak is measured on what is really heard.
        if (!r.loop) fadeEdges(b);
        clip.samples = toPcm(b, r.peak);
        return clip;
    }
    // The clip returned here has its name and rate but no samples, so seconds() gives 0.
    log::error("Unknown sound clip \"" + clip.name + "\"");
    return clip;
}

}  // namespace eng
