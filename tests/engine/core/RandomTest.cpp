/*
 * Checks that a seed fixes the sequence of random numbers, that cosmetic draws come from a second
 * stream set by the same seed, and that ranges keep to their bounds. The Random functions share
 * static state, so each test seeds before drawing and does not depend on what ran earlier.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {
using namespace eng;

std::vector<int> Draw(uint64_t seed, int n) {
    Random::Seed(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::Range(0, 1000));
    return out;
}

TEST(Random, SameSeedSameSequence) {
    EXPECT_EQ(Draw(42, 50), Draw(42, 50));
    EXPECT_NE(Draw(42, 50), Draw(43, 50));
    Rng a(7), b(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Next(), b.Next());
}

TEST(Random, CosmeticDrawsLeaveTheGameplayStreamAlone) {
    std::vector<int> plain = Draw(42, 20);
    Random::Seed(42);
    std::vector<int> mixed;
    for (int i = 0; i < 20; ++i) {
        // The result is dropped on purpose: if this draw advanced the shared stream, mixed would
        // drift away from plain.
        Random::Cosmetic().Range(0, 1000);
        mixed.push_back(Random::Range(0, 1000));
    }
    EXPECT_EQ(mixed, plain);
    Random::Seed(42);
    uint32_t first = Random::Cosmetic().Next();
    Random::Seed(42);
    EXPECT_EQ(Random::Cosmetic().Next(), first) << "the second stream is seeded too";
    EXPECT_NE(first, Random::Shared().Next()) << "and is not a copy of the first";
}

struct IntRange {
    int min, max;
};
// The last range covers almost the whole of int. Its span, 4294967295, does not fit an int, hence
// the long long below.
const IntRange kIntRanges[] = {{0, 8}, {-5, 3}, {-10, -4}, {3, 4}, {-2147483647 - 1, 2147483647}};

TEST(Random, IntRangeStaysInsideHalfOpenRange) {
    Random::Seed(1);
    for (const auto& c : kIntRanges) {
        std::set<int> seen;
        // The small spans have at most 8 values, so 4000 draws miss one of them with negligible
        // chance.
        for (int i = 0; i < 4000; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            seen.insert(v);
        }
        long long span = (long long)c.max - c.min;
        if (span <= 16) {
            EXPECT_EQ((long long)seen.size(), span) << "every value is reachable in " << c.min << ".." << c.max;
        }
    }
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, FloatRangeStaysInside) {
    Random::Seed(3);
    float lo = 1, hi = 0;
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // About 200 of the 10000 draws should land in the lowest 0.1 of this 5-unit range, and as many
    // in the highest.
    EXPECT_LT(lo, -1.9f) << "spread over the whole range";
    EXPECT_GT(hi, 2.9f);
}

}  // namespace
