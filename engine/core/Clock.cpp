/*
 * Supplies the time from the system or from a simulated counter, chosen by system_, and converts
 * between seconds and date text. Advance and Move feed the simulated counter, with fraction_
 * holding the part of a second not yet counted. Format and Parse share the two civil-date helpers,
 * which are inverses of each other and work in whole days since 1970.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace eng {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian), without the C library's time
// zone state.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2;
    // Integer division rounds towards zero, so negative years are shifted first: year -1 gives era
    // -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day of the March-based year: 1 March gives 2 / 5 + 0 = 0, and 1 April gives 155 / 5 + 0 =
    // 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days; the last term moves day 0 from 1 March of year 0 to
    // 1970-01-01.
    return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 gives a year from 0 to 399
    // within the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool Digits(std::string_view s, size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

}  // namespace

int64_t Clock::UtcNow() {
    if (!system_) return simulatedUtc_;
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int Clock::LocalOffset() {
    if (!system_) return simulatedOffset_;
    // The offset is looked up for the present moment, so it follows daylight saving time.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return int(local.tm_gmtoff);
}

void Clock::UseSystem(bool system) { system_ = system; }

void Clock::Set(int64_t utc, int localOffset) {
    simulatedUtc_ = utc;
    simulatedOffset_ = localOffset;
    fraction_ = 0;
}

bool Clock::Move(double seconds) {
    // The negated comparison also refuses NaN, which a plain test for negative values would let
    // through.
    if (!(seconds >= 0) || !std::isfinite(seconds)) return false;
    Advance(seconds);
    return true;
}

void Clock::Advance(double unscaledSeconds) {
    if (!(unscaledSeconds > 0)) return;
    fraction_ += unscaledSeconds;
    // Only whole seconds reach the counter: with frames of 0.25 s it moves by 1 on every fourth
    // frame, and nothing is lost to rounding down.
    double whole = std::floor(fraction_);
    simulatedUtc_ += int64_t(whole);
    fraction_ -= whole;
}

void Clock::Reset() { Set(start_, 0); }

std::string Clock::Format(int64_t seconds) {
    // Rounds down for times before 1970 as well: -1 gives day -1 and a rest of 86399, which is
    // 23:59:59.
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rest = seconds - days * 86400;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d", static_cast<long long>(y), m, d,
                  int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    return buf;
}

std::optional<int64_t> Clock::Parse(std::string_view s) {
    int y, mo, d, h, mi, se;
    if (s.size() < 19 || !Digits(s, 0, 4, y) || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d) || s[10] != 'T' || !Digits(s, 11, 2, h) || s[13] != ':' || !Digits(s, 14, 2, mi) ||
        s[16] != ':' || !Digits(s, 17, 2, se))
        return std::nullopt;
    // The month must be checked before DaysInMonth, which uses it as a table index.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || se > 59) return std::nullopt;
    int64_t t = DaysFromCivil(y, unsigned(mo), unsigned(d)) * 86400 + h * 3600 + mi * 60 + se;
    std::string_view zone = s.substr(19);
    if (zone.empty() || zone == "Z") return t;
    int oh, om;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !Digits(zone, 1, 2, oh) || zone[3] != ':' ||
        !Digits(zone, 4, 2, om) || oh > 23 || om > 59)
        return std::nullopt;
    int offset = oh * 3600 + om * 60;
    // A zone east of UTC is ahead of it, so 12:00:00+02:00 becomes 10:00:00 UTC.
    return zone[0] == '+' ? t - offset : t + offset;
}

std::optional<double> Clock::ParseDuration(std::string_view s) {
    if (s.size() < 2) return std::nullopt;
    double unit = 0;
    switch (s.back()) {
        case 's': unit = 1; break;
        case 'm': unit = 60; break;
        case 'h': unit = 3600; break;
        case 'd': unit = 86400; break;
        default: return std::nullopt;
    }
    std::string_view num = s.substr(0, s.size() - 1);
    // scale is 0 until the decimal point, then holds the weight of the latest digit. "1.5h" gives
    // 1, then 1 + 5 * 0.1, then 1.5 * 3600 = 5400. A second point matches no branch and is
    // refused.
    double v = 0, scale = 0;
    bool digits = false;
    for (char c : num) {
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (scale == 0) {
                v = v * 10 + (c - '0');
            } else {
                scale /= 10;
                v += (c - '0') * scale;
            }
        } else {
            return std::nullopt;
        }
        // Checked at each character, so a long run of digits is refused before it can overflow to
        // infinity.
        if (v > 1e12) return std::nullopt;
    }
    if (!digits) return std::nullopt;
    double total = v * unit;
    if (total > 100.0 * 365.25 * 86400) return std::nullopt;
    return total;
}

}  // namespace eng
