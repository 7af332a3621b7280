/*
 * Pins down two small numeric helpers with tables of cases: rounding a float to an integer with
 * ties to even, and adding up to a limit. The integer and float forms of the rounding must agree
 * on each row.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
using namespace eng;

struct RoundCase {
    float in;
    int out;
};
// Ties go to the even neighbour, both signs.
const RoundCase kRounds[] = {
    {2.5f, 2}, {3.5f, 4}, {-1.5f, -2}, {-2.5f, -2}, {0.5f, 0}, {1.5f, 2}, {2.4f, 2}, {2.6f, 3},
};

TEST(Math, RoundToIntSendsTiesToEven) {
    for (const auto& c : kRounds) {
        EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
        EXPECT_EQ(RoundHalfEven(c.in), float(c.out)) << c.in;
    }
}

TEST(Math, AddSaturatedStopsAtItsLimit) {
    struct Case {
        int value, by, max, sum;
    };
    // In the second row a plain int sum would pass INT_MAX, which is undefined behaviour, so the
    // limit has to be tested before adding.
    const Case cases[] = {
        {3, 4, INT_MAX, 7},
        {INT_MAX - 1, 5, INT_MAX, INT_MAX},
        {INT_MAX, 1, INT_MAX, INT_MAX},
        {INT_MAX - 1, 1, INT_MAX - 1, INT_MAX - 1},  // a limit below INT_MAX (the stage)
        {INT_MAX - 2, 1, INT_MAX - 1, INT_MAX - 1},
        {5, 0, INT_MAX, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::AddSaturated(c.value, c.by, c.max), c.sum) << c.value << " + " << c.by;
}

}  // namespace
