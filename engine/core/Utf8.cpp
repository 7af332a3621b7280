/*
 * Checks UTF-8 one sequence at a time and repairs text with that check. ValidUtf8 returns valid
 * input as it is; otherwise it keeps the valid start and rebuilds the rest.
 */
#include "engine/core/Utf8.h"

#include <cstdint>

namespace eng {

size_t Utf8SequenceLength(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t n;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Smallest code point for each length, indexed by n: C0 80 decodes to 0, below 0x80, so it is
    // refused as overlong.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

std::string ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {  // the common case: valid already, no copy is built
        size_t n = Utf8SequenceLength(s, i);
        if (n == 0) break;
        i += n;
    }
    if (i == s.size()) return s;
    std::string out = s.substr(0, i);
    while (i < s.size()) {
        size_t n = Utf8SequenceLength(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a good character after a broken one survives: E2 82 41
            // gives two U+FFFD and then A.
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

}  // namespace eng
