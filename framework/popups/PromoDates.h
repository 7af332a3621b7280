#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// Calendar arithmetic over local times in seconds since 1970-01-01 00:00:00.
namespace Corvane::Promo::Dates {

struct Day {
    int year = 1970, month = 1, day = 1;
};

Day DayOf(int64_t localSeconds);
// "Monday" ... "Sunday".
std::string_view WeekdayName(int64_t localSeconds);
// Whole days from `from` to `to`, truncated towards zero.
int64_t WholeDays(int64_t from, int64_t to);
// Exactly "dd/MM" naming a day that exists in `year` (29/02 only in a leap year); nothing else.
std::optional<Day> ParseDayMonth(std::string_view text, int year);
// Whether `today` lies in [start, end] by month and day; a start later in the year than the end
// makes a window that runs over the new year.
bool InWindow(Day today, Day start, Day end);

}  // namespace Corvane::Promo::Dates
