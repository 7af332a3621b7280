#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Text from outside (a path typed on the command line, a script's words) as an error line shows
// it: control bytes, DEL, non-ASCII bytes and the backslash escaped (\n, \t, \r, \\, \xNN), so
// that nothing can retitle or clear a terminal; cut after `maxBytes` bytes of input, then "...".
inline constexpr size_t kQuotedBytes = 80;
std::string EscapeForLine(std::string_view text, size_t maxBytes = kQuotedBytes);
// The same in quotes, at most kQuotedBytes of input; a longer one ends in "... (N bytes)".
std::string QuoteForLine(std::string_view text);

}  // namespace eng
