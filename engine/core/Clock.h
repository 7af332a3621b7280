#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The wall clock: UTC now, local now and the local offset from UTC, in whole seconds since
// 1970-01-01 00:00:00 (local times are UTC shifted by the offset). A desktop window reads the
// system clock; every other run (scripts, bot, monkey, replays, tests) is simulated: it starts
// at a fixed instant and moves only with the frames stepped (unscaled time) or when a script
// moves it, so every run sees the same dates.
class Clock {
public:
    static constexpr int64_t kDefaultStart = 1767268800;  // 2026-01-01 12:00:00 UTC

    static int64_t UtcNow();
    static int64_t LocalNow() { return UtcNow() + LocalOffset(); }
    static int LocalOffset();  // seconds east of UTC

    // The system clock (desktop window) or the simulated one.
    static void UseSystem(bool system);
    static bool system() { return system_; }
    // Simulated clock: set it, or move it without stepping frames. Negative moves are refused.
    static void Set(int64_t utc, int localOffset = 0);
    static bool Move(double seconds);
    // Where the simulated clock starts, now and after every reset (the command line's --clock).
    static void SetStart(int64_t utc) {
        start_ = utc;
        Set(utc);
    }
    static int64_t start() { return start_; }

    // Engine use only: frames advance the simulated clock; a reset puts it back to the start.
    static void Advance(double unscaledSeconds);
    static void Reset();

    // The one text form of stored dates: "YYYY-MM-DDTHH:MM:SS", the same in every locale.
    static std::string Format(int64_t seconds);
    // Reads that form, optionally followed by "Z" or an offset "+HH:MM" / "-HH:MM" (which is
    // then subtracted, giving UTC). Anything else, or a date that does not exist, is nullopt.
    static std::optional<int64_t> Parse(std::string_view text);
    // Script durations: a number with a unit s, m, h or d ("301s", "2d", "1.5h"); nullopt for
    // anything else, negative or over 100 years.
    static std::optional<double> ParseDuration(std::string_view text);

private:
    static inline bool system_ = false;
    static inline int64_t start_ = kDefaultStart;
    static inline int64_t simulatedUtc_ = kDefaultStart;
    static inline double fraction_ = 0;
    static inline int simulatedOffset_ = 0;
};

}  // namespace eng
