/*
 * Turns command-line text into checked numbers and window sizes, and user input into text fit for
 * an error line. ParseWindowSize passes both halves to ParseWhole, and refusals quote the input
 * through QuoteInput. Results are written on success alone.
 */
#include "tools/CommandLine.h"

#include <algorithm>

#include "engine/core/Escape.h"

namespace tools {
// One escaper for every error line: the engine's, which the data folder's lines use too.
std::string EscapeInput(std::string_view text, size_t maxBytes) { return eng::EscapeForLine(text, maxBytes); }

std::string QuoteInput(std::string_view text) { return eng::QuoteForLine(text); }

bool ParseWhole(std::string_view text, std::string_view option, uint64_t lo, uint64_t hi, uint64_t& value,
                std::string& error) {
    uint64_t v = 0;
    bool ok = !text.empty();
    for (char c : text) {
        if (c < '0' || c > '9') {
            ok = false;
            break;
        }
        unsigned d = unsigned(c - '0');
        // Tests v * 10 + d <= hi without computing it. With hi 256 and v 25, a 6 gives 250 / 10 =
        // 25 and passes, while a 7 gives 249 / 10 = 24 and is refused.
        if (d > hi || v > (hi - d) / 10) {  // past hi, and long before uint64 overflows
            ok = false;
            break;
        }
        v = v * 10 + d;
    }
    if (!ok || v < lo) {
        error = std::string(option) + ": " + QuoteInput(text) + " is not a whole number from " + std::to_string(lo) +
                " to " + std::to_string(hi);
        return false;
    }
    value = v;
    return true;
}

bool ParseWindowSize(std::string_view text, WindowSize& size, std::string& error) {
    // Splits at the first x; a second one ends up in the height, where ParseWhole refuses it.
    size_t x = text.find('x');
    if (x == std::string_view::npos) {
        error = "--window-size: " + QuoteInput(text) + " is not WIDTHxHEIGHT, e.g. 450x800";
        return false;
    }
    uint64_t w = 0, h = 0;
    if (!ParseWhole(text.substr(0, x), "--window-size width", uint64_t(kMinWindowWidth), uint64_t(kMaxWindowSide), w, error) ||
        !ParseWhole(text.substr(x + 1), "--window-size height", uint64_t(kMinWindowHeight), uint64_t(kMaxWindowSide), h, error))
        return false;
    size = {int(w), int(h)};
    return true;
}

}  // namespace tools
