#pragma once
// One seedable generator for the whole game, so a run with a given seed is reproducible.
#include <cstdint>
#include <random>

namespace eng {

class Random {
  public:
    static constexpr std::uint64_t kDefaultSeed = 12345;
    explicit Random(std::uint64_t seed = kDefaultSeed) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    /// Mapped here rather than by std::uniform_int_distribution, whose results differ from one
    /// standard library to the next: a seed plays the same game on every platform.
    int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                     static_cast<std::int64_t>(minInclusive));
        // Draws in the uneven top end of the generator's range are redrawn, so that every
        // value is equally likely.
        const std::uint64_t uneven = (UINT64_MAX % span + 1) % span;
        std::uint64_t x = gen_();
        while (x > UINT64_MAX - uneven) x = gen_();
        return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                                static_cast<std::int64_t>(x % span));
    }
    /// Float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive) {
        if (maxInclusive <= minInclusive) return minInclusive;
        float t = static_cast<float>(gen_() >> 40) / static_cast<float>((1u << 24) - 1);
        return minInclusive + (maxInclusive - minInclusive) * t;
    }
    float value() { return range(0.0f, 1.0f); }

  private:
    std::mt19937_64 gen_;
};

}  // namespace eng
