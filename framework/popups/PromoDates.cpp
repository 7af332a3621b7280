/*
 * Converts local seconds into civil dates and weekday names and tests day-and-month windows.
 * Seconds are first floored to a day number, so times before 1970 also land on the right day.
 * Parsed text needs a year to bound February, while the window test ignores years.
 */
#include "framework/popups/PromoDates.h"

namespace Corvane::Promo::Dates {

namespace {
constexpr int64_t kDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && Leap(year) ? 29 : kDays[month - 1];
}

// 32 exceeds the longest month, so the order holds across months: 31/01 gives 63, 01/02 gives 65.
int Order(Day d) { return d.month * 32 + d.day; }
}  // namespace

Day DayOf(int64_t localSeconds) {
    // Days since the epoch to a civil date (proleptic Gregorian calendar).
    int64_t z = FloorDiv(localSeconds, kDay) + 719468;
    // Years here start in March, which puts the leap day last. Day 0 gives z 719468, era 4, yoe
    // 369, doy 306 and mp 10, hence 1 January, where m <= 2 moves the year on to 1970.
    int64_t era = FloorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int d = int(doy - (153 * mp + 2) / 5 + 1);
    int m = int(mp < 10 ? mp + 3 : mp - 9);
    int y = int(yoe + era * 400 + (m <= 2));
    return {y, m, d};
}

std::string_view WeekdayName(int64_t localSeconds) {
    static const std::string_view kNames[] = {"Thursday", "Friday", "Saturday", "Sunday",
                                              "Monday",   "Tuesday", "Wednesday"};
    int64_t days = FloorDiv(localSeconds, kDay);
    return kNames[((days % 7) + 7) % 7];  // 1970-01-01 was a Thursday
}

int64_t WholeDays(int64_t from, int64_t to) { return (to - from) / kDay; }

std::optional<Day> ParseDayMonth(std::string_view t, int year) {
    auto digit = [&](size_t i) { return t[i] >= '0' && t[i] <= '9'; };
    if (t.size() != 5 || t[2] != '/' || !digit(0) || !digit(1) || !digit(3) || !digit(4)) return std::nullopt;
    int day = (t[0] - '0') * 10 + (t[1] - '0');
    int month = (t[3] - '0') * 10 + (t[4] - '0');
    if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) return std::nullopt;
    return Day{year, month, day};
}

bool InWindow(Day today, Day start, Day end) {
    int t = Order(today), s = Order(start), e = Order(end);
    if (s <= e) return s <= t && t <= e;
    // For 20/12 to 05/01 the bounds are 404 and 37, so 31/12 (415) and 03/01 (35) are both inside.
    return t >= s || t <= e;
}

}  // namespace Corvane::Promo::Dates
