/*
 * Turns raw text into printable ASCII for one log or error line, byte by byte; QuoteForLine builds
 * on EscapeForLine and adds quotes and the full size.
 */
#include "engine/core/Escape.h"

#include <algorithm>

namespace eng {

std::string EscapeForLine(std::string_view text, size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    size_t n = std::min(text.size(), maxBytes);
    s.reserve(n + 8);
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so bytes from 0x80 up compare as large and index kHex within 0 to 15.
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

std::string QuoteForLine(std::string_view text) {
    // Cut beforehand, so EscapeForLine adds no "..." of its own inside the quotes.
    std::string s = "'" + EscapeForLine(text.substr(0, kQuotedBytes), kQuotedBytes) + "'";
    if (text.size() > kQuotedBytes) s += "... (" + std::to_string(text.size()) + " bytes)";
    return s;
}

}  // namespace eng
