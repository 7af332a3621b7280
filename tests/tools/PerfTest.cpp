/*
 * Feeds known frame times in milliseconds to tools::FrameTimes and compares its results with a
 * sorted copy: count and maximum must match exactly, quantiles within a small error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/Perf.h"

namespace {

double Exact(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    // Nearest rank, counted from 1: q 0.99 of 1000 values picks the 990th, v[989]. The minimum of
    // 1 keeps q 0 inside the array; v must not be empty.
    size_t k = std::max<size_t>(1, size_t(std::ceil(q * double(v.size()))));
    return v[k - 1];
}

TEST(FrameTimes, QuantilesAgreeWithTheExactOnes) {
    struct Case {
        const char* name;
        std::vector<double> times;
    };
    std::vector<double> spread, spikes;
    // 7919 shares no factor with 10000, so every multiple from 0 to 9999 occurs once, out of
    // order.
    for (int i = 0; i < 10000; ++i) spread.push_back(0.01 + 0.0007 * double((i * 7919) % 10000));
    for (int i = 0; i < 1000; ++i) spikes.push_back(i % 100 == 0 ? 12.5 : 0.08);
    const Case kCases[] = {
        {"one frame", {0.25}},
        {"a spread from 10 us to 7 ms", spread},
        {"rare spikes", spikes},
        {"below a nanosecond", {0.0, 0.0, 1e-9}},
    };
    for (const Case& c : kCases) {
        tools::FrameTimes t;
        for (double v : c.times) t.Add(v);
        EXPECT_EQ(t.count(), c.times.size()) << c.name;
        EXPECT_EQ(t.max(), *std::max_element(c.times.begin(), c.times.end())) << c.name;
        for (double q : {0.0, 0.5, 0.99, 1.0}) {
            double exact = Exact(c.times, q), got = t.Quantile(q);
            // The relative part vanishes when exact is 0, leaving 1e-6 as the whole tolerance.
            EXPECT_NEAR(got, exact, exact * 0.0006 + 1e-6) << c.name << " q " << q;
            EXPECT_LE(got, t.max()) << c.name;
        }
    }
    EXPECT_EQ(tools::FrameTimes().Quantile(0.5), 0);
}

}  // namespace
