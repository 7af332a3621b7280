#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A day of the daily game, by the UTC calendar: the same day for every player at the same
// instant, wherever they are.
struct DailyDate {
    int year = 2026, month = 1, day = 1;

    // The UTC day of an instant (seconds since 1970-01-01 00:00:00 UTC).
    static DailyDate OfUtc(int64_t utcSeconds);
    // "YYYY-MM-DD", a day that exists from 2000 to 9999; nothing else.
    static std::optional<DailyDate> Parse(std::string_view text);
    std::string ToString() const;
    // 00:00:00 UTC of the day.
    int64_t StartUtc() const;
    // The day's seed for the rows, from the date alone: every build on every platform makes
    // the same rows from it.
    uint64_t Seed() const;
    bool operator==(const DailyDate&) const = default;
};
