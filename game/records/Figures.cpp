/*
 * Turns counts and seconds of play into display text, keeping no state.
 */
#include "game/records/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Figures {

std::string Grouped(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // In 2424 the comma falls at i = 1, where three digits are left.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string PlayTime(double seconds) {
    // Fractions are dropped and negatives become 0: 59.9 gives "59 s".
    int64_t s = int64_t(std::floor(std::max(0.0, seconds)));
    if (s < 60) return std::to_string(s) + " s";
    int64_t minutes = s / 60;
    if (minutes < 60) return std::to_string(minutes) + " min";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld h %02lld min", static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
    return buf;
}

}  // namespace Figures
