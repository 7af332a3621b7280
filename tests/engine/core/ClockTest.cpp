/*
 * Checks the clock's text parsing, its duration parsing and its simulated time. The first two
 * tests run tables in which nullopt marks text that must be refused. The last one steps and resets
 * the engine, and restores the default start time because that setting outlives a reset.
 */
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/Time.h"

namespace {
using eng::Clock;

// Text without a zone counts as UTC, and an offset is subtracted: 14:00 at +02:00 and 06:30 at
// -05:30 both give 12:00 UTC.
TEST(Clock, TextFormRoundTripsAndReadsZones) {
    struct Case {
        const char* text;
        std::optional<int64_t> utc;
    } cases[] = {
        {"2026-01-01T12:00:00", Clock::kDefaultStart},
        {"2026-01-01T12:00:00Z", Clock::kDefaultStart},
        {"2026-01-01T14:00:00+02:00", Clock::kDefaultStart},
        {"2026-01-01T06:30:00-05:30", Clock::kDefaultStart},
        {"1970-01-01T00:00:00", 0},
        {"2024-02-29T23:59:59", 1709251199},
        {"1969-12-31T23:59:59", -1},
        // What a changed locale or a hand edit leaves behind reads as nothing.
        {"01/01/2026 12:00:00", std::nullopt},
        {"2026-01-01 12:00:00", std::nullopt},
        {"2025-02-29T00:00:00", std::nullopt},
        {"2026-13-01T00:00:00", std::nullopt},
        {"2026-01-01T24:00:00", std::nullopt},
        {"2026-01-01T12:00:00+2", std::nullopt},
        {"2026-01-01T12:00:00 trailing", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Clock::Parse(c.text), c.utc) << c.text;
        if (c.utc) {
            // Compares seconds, not text, because Format writes UTC without a zone: the +02:00
            // case comes back as 12:00:00.
            EXPECT_EQ(Clock::Parse(Clock::Format(*c.utc)), c.utc) << c.text;
        }
    }
    EXPECT_EQ(Clock::Format(Clock::kDefaultStart), "2026-01-01T12:00:00");
    EXPECT_EQ(Clock::Format(-1), "1969-12-31T23:59:59");
}

// A duration is a plain decimal number with a unit, so 1.5h is 1.5 * 3600 = 5400 seconds. Signs,
// exponents, a missing number or unit, and a huge count of days are refused.
TEST(Clock, Durations) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"301s", 301}, {"2d", 172800}, {"1.5h", 5400}, {"10m", 600}, {"0s", 0},
        {"5", std::nullopt}, {"-3s", std::nullopt}, {"s", std::nullopt}, {"1e3s", std::nullopt},
        {"1.2.3s", std::nullopt}, {"99999999d", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Clock::ParseDuration(c.text), c.seconds) << c.text;
}

TEST(Clock, SimulatedClockFollowsUnscaledFramesAndResetsToItsStart) {
    eng::Engine::Reset();
    // The exact times expected below hold only for the simulated clock, so the test stops here if
    // the system clock is in use.
    ASSERT_FALSE(Clock::system());
    EXPECT_EQ(Clock::UtcNow(), Clock::kDefaultStart);
    eng::Time::setTimeScale(0);  // a frozen game still moves the wall clock
    for (int i = 0; i < 150; ++i) eng::Engine::Step(eng::Time::kFixedStep);
    EXPECT_EQ(Clock::UtcNow(), Clock::kDefaultStart + 2);  // 2.5 s: whole seconds only
    EXPECT_TRUE(Clock::Move(86400));
    EXPECT_FALSE(Clock::Move(-1));
    // 2 seconds from the frames plus 86400 from the move; the refused step backwards has changed
    // nothing.
    EXPECT_EQ(Clock::UtcNow(), Clock::kDefaultStart + 86402);
    Clock::Set(100, 3600);
    // Set takes UTC seconds and a local offset: 100 + 3600 = 3700.
    EXPECT_EQ(Clock::LocalNow(), 3700);
    Clock::SetStart(500);
    // The new start applies from this reset, which also drops the offset of 3600 set above.
    eng::Engine::Reset();
    EXPECT_EQ(Clock::UtcNow(), 500);
    EXPECT_EQ(Clock::LocalOffset(), 0);
    Clock::SetStart(Clock::kDefaultStart);
    eng::Engine::Reset();
}

}  // namespace
