/*
 * Converts text byte by byte to and from a percent-escaped form of printable ASCII. Valid UTF-8
 * survives the round trip because '+' and '%' are escaped themselves.
 */
#include "framework/core/UrlEscape.h"

#include <cstdint>

#include "engine/core/Utf8.h"

namespace Corvane::Saves {
namespace {

constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string UrlEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that bytes from 128 up stay positive and c >> 4 is a valid index: 0xC3 gives
    // "%c3".
    for (unsigned char c : text) {
        if (c == ' ') {
            out += '+';
        } else if (c < 32 || c > 126 || kReserved.find(char(c)) != std::string_view::npos) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string UrlUnescape(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            bytes += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    std::string out;
    out.reserve(bytes.size());
    // UTF-8 is checked only after all escapes are decoded, because one character may span several:
    // "%c3%a9" is valid only as a pair.
    for (size_t i = 0; i < bytes.size();) {
        size_t n = eng::Utf8SequenceLength(bytes, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes, i, n);
            i += n;
        }
    }
    return out;
}

}  // namespace Corvane::Saves
