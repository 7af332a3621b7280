#include "game/daily/DailyDate.h"

#include <cstdio>

#include "engine/core/Clock.h"

namespace {
constexpr int64_t kDay = 86400;
}  // namespace

DailyDate DailyDate::OfUtc(int64_t utc) {
    // Floor, not truncation: an instant before 1970 still falls on its own day.
    int64_t days = utc >= 0 ? utc / kDay : -((-utc + kDay - 1) / kDay);
    std::string text = eng::Clock::Format(days * kDay);  // "YYYY-MM-DDTHH:MM:SS"
    DailyDate d;
    std::sscanf(text.c_str(), "%d-%d-%d", &d.year, &d.month, &d.day);
    return d;
}

std::optional<DailyDate> DailyDate::Parse(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // The clock's own reader knows which days exist (no 2027-02-29).
    auto start = eng::Clock::Parse(std::string(text) + "T00:00:00Z");
    if (!start) return std::nullopt;
    DailyDate d = OfUtc(*start);
    if (d.year < 2000 || d.ToString() != text) return std::nullopt;
    return d;
}

std::string DailyDate::ToString() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

int64_t DailyDate::StartUtc() const { return eng::Clock::Parse(ToString() + "T00:00:00Z").value_or(0); }

uint64_t DailyDate::Seed() const {
    // FNV-1a over the day's name, then a SplitMix64 finish so that neighbouring days differ in
    // every bit.
    uint64_t h = 1469598103934665603ull;
    for (char c : "marrowfen daily " + ToString()) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    h += 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}
