#include "engine/core/Math.h"

#include <gtest/gtest.h>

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

}  // namespace
