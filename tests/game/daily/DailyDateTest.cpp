/*
 * Checks how DailyDate reads and writes a day, maps UTC seconds to it and derives its seed.
 */
#include "game/daily/DailyDate.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(DailyDate, ADayIsReadOnlyAsItIsWritten) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"2027-01-02", true}, {"2028-02-29", true}, {"2027-02-29", false}, {"2027-13-01", false},
        {"2027-1-2", false},  {"27-01-02", false},  {"2027-01-02T00:00:00Z", false},
        {"1999-12-31", false}, {"2027/01/02", false}, {"", false}, {"2027-01-0x", false},
    };
    for (const Case& c : cases) {
        // Parsing is strict about shape and calendar: 2028-02-29 is a leap day and passes, while
        // 2027-02-29 and the unpadded 2027-1-2 do not.
        auto d = DailyDate::Parse(c.text);
        EXPECT_EQ(bool(d), c.ok) << c.text;
        if (d) {
            EXPECT_EQ(d->ToString(), c.text);
        }
    }
}

TEST(DailyDate, TheDayIsTheUtcDayWhateverTheHour) {
    const int64_t start = DailyDate::Parse("2027-01-02")->StartUtc();
    EXPECT_EQ(DailyDate::OfUtc(start).ToString(), "2027-01-02");
    // 86399 is the last second of the day; one second more starts the next.
    EXPECT_EQ(DailyDate::OfUtc(start + 86399).ToString(), "2027-01-02");
    EXPECT_EQ(DailyDate::OfUtc(start - 1).ToString(), "2027-01-01");
    EXPECT_EQ(DailyDate::OfUtc(start + 86400).ToString(), "2027-01-03");
}

TEST(DailyDate, EachDayHasItsOwnSeedFromTheDateAlone) {
    std::set<uint64_t> seeds;
    // 400 days run from 2027-01-01 to 2028-02-04, so some month and day pairs occur twice and the
    // seeds differ only if the year counts too.
    for (int64_t t = DailyDate::Parse("2027-01-01")->StartUtc(), i = 0; i < 400; ++i, t += 86400)
        seeds.insert(DailyDate::OfUtc(t).Seed());
    EXPECT_EQ(seeds.size(), 400u);
    // Pinned: every build and platform must agree, or yesterday's recordings stop verifying.
    EXPECT_EQ(DailyDate::Parse("2027-01-02")->Seed(), 14981441251730802735ull);
}

}  // namespace
