#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Length of the valid UTF-8 sequence starting at s[i] (1..4), or 0 where it is invalid:
// a stray continuation byte, a truncated or overlong sequence, a surrogate, above U+10FFFF.
size_t Utf8SequenceLength(std::string_view s, size_t i);

// Text of the string made valid UTF-8: every invalid sequence becomes U+FFFD. Stored files
// and JSON writers take only valid text.
std::string ValidUtf8(const std::string& text);

}  // namespace eng
