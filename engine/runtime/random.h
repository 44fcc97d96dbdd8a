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
    int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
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
