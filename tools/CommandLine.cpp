/*
 * Turns untrusted text into bounded, printable error text and strict numbers. ParseWindowSize
 * splits its input and leaves each half to ParseWhole, which quotes whatever it rejects through
 * QuoteInput and EscapeInput. The parsers write their result only on success.
 */
#include "tools/CommandLine.h"

#include <algorithm>

namespace tools {
namespace {

constexpr size_t kQuotedBytes = 80;

}  // namespace

std::string EscapeInput(std::string_view text, size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    size_t n = std::min(text.size(), maxBytes);
    for (size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') s += "\\n";
        else if (c == '\t') s += "\\t";
        else if (c == '\r') s += "\\r";
        else if (c == '\\') s += "\\\\";
        else if (c < 0x20 || c >= 0x7f) {
            s += "\\x";
            s += kHex[c >> 4];
            s += kHex[c & 15];
        } else {
            s += char(c);
        }
    }
    if (text.size() > n) s += "...";
    return s;
}

std::string QuoteInput(std::string_view text) {
    // The text is cut before escaping, so EscapeInput adds no dots of its own; the dots and full
    // length follow the closing quote.
    std::string s = "'" + EscapeInput(text.substr(0, kQuotedBytes), kQuotedBytes) + "'";
    if (text.size() > kQuotedBytes) s += "... (" + std::to_string(text.size()) + " bytes)";
    return s;
}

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
        // With hi = 256 and v = 25, a next digit 6 passes as (256 - 6) / 10 = 25, while 7 fails as
        // 249 / 10 = 24. Testing d > hi first keeps hi - d from wrapping.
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
    // Splits at the first x, so 450x800x2 leaves "800x2" as the height, which ParseWhole rejects.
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
