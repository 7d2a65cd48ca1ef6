/*
 * Checks that a generator's draws are fixed by its seed and stay inside the requested bounds. One
 * test compares whole sequences and restarts one of them; the other takes 2000 draws and looks at
 * both limits and spread.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/SeededRandom.h"

namespace engine {
namespace {

TEST(SeededRandomTest, RepeatsItsSequenceForASeed) {
    SeededRandom a(99), b(99), c(100);
    std::vector<float> first, second, other;
    for (int i = 0; i < 50; ++i) {
        first.push_back(a.Range(-3, 3));
        second.push_back(b.Range(-3, 3));
        other.push_back(c.Range(-3, 3));
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    a.Reseed(99);
    EXPECT_EQ(a.Range(-3, 3), first[0]);
    // The mapping is ours, not the standard library's, so this holds on every platform: the first
    // draw of mt19937's default seed is 3499211612.
    EXPECT_FLOAT_EQ(SeededRandom().Range(0, 1), 3499211612.0f / 4294967295.0f);
}

TEST(SeededRandomTest, StaysWithinItsRanges) {
    SeededRandom random(5);
    // Each starts beyond the opposite end of [0.25, 0.75], so the first draw replaces both.
    float lowest = 1, highest = 0;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const float value = random.Range(0.25f, 0.75f);
        ASSERT_GE(value, 0.25f);
        ASSERT_LE(value, 0.75f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        const int whole = random.RangeInt(-2, 3);
        ASSERT_GE(whole, -2);
        ASSERT_LT(whole, 3);
        seen.insert(whole);
    }
    EXPECT_LT(lowest, 0.26f);
    EXPECT_GT(highest, 0.74f);
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed range yields its first argument: (4, 4) and (4, 1) both give 4.
    EXPECT_EQ(random.RangeInt(4, 4), 4);
    EXPECT_EQ(random.RangeInt(4, 1), 4);
}

}  // namespace
}  // namespace engine
