// The game's random numbers: a seed gives the same numbers with every standard library (the
// desktop's and a browser's), and integers stay inside their range.
#include "engine/runtime/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support/case_name.h"

namespace {

// The list is pinned number for number, since comparing two generators on one platform would miss
// a difference between platforms. The C++ standard leaves the algorithm of
// std::uniform_int_distribution to each library.
TEST(Random, a_seed_gives_the_same_integers_whatever_the_standard_library) {
    eng::Random r(7);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(r.range(0, 360));
    EXPECT_EQ(drawn, (std::vector<int>{135, 330, 78, 246, 61, 348, 249, 118}));
}

struct Span {
    // The upper end is exclusive: {-5, 5} allows -5 to 4.
    int lo, hi;
};

class RandomRange : public testing::TestWithParam<Span> {};

TEST_P(RandomRange, integers_stay_inside_the_range_and_reach_both_ends) {
    const Span s = GetParam();
    eng::Random r(3);
    bool sawLo = false, sawTop = false;
    for (int i = 0; i < 4000; ++i) {
        const int v = r.range(s.lo, s.hi);
        ASSERT_GE(v, s.lo);
        ASSERT_LT(v, s.hi);
        sawLo |= v == s.lo;
        sawTop |= v == s.hi - 1;
    }
    // The subtraction is done in long long because INT_MAX - INT_MIN overflows an int. Wide spans
    // skip this check, as 4000 draws cannot be expected to hit one given value among billions.
    if (static_cast<long long>(s.hi) - s.lo <= 100) {
        EXPECT_TRUE(sawLo);
        EXPECT_TRUE(sawTop);
    }
}

INSTANTIATE_TEST_SUITE_P(Spans, RandomRange,
                         testing::Values(Span{0, 1}, Span{0, 2}, Span{-5, 5}, Span{0, 360},
                                         Span{INT_MIN, INT_MAX}, Span{-1, INT_MAX}),
                         testsupport::caseNames([](const Span& s) {
                             return "from_" + testsupport::num(s.lo) + "_to_" +
                                    testsupport::num(s.hi);
                         }));

// An equal or reversed upper end returns lo, so range(4, 1) is 4.
TEST(Random, an_empty_range_gives_its_start) {
    eng::Random r;
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(4, 1), 4);
}

}  // namespace
