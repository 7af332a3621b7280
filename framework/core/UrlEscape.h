#pragma once
#include <string>
#include <string_view>

namespace Corvane::Saves {

// Escaping for text kept inside save records: space -> '+', bytes below 32 or above 126 and
// the characters @&;:<>=?"'/\!#%+$,{}|^[]` -> %xx (lower-case hex); other bytes unchanged.
std::string UrlEscape(std::string_view text);
// '+' -> space, %xx (either case) -> that byte; a '%' without two hex digits stays as it is.
// Bytes that do not form valid UTF-8 come back as U+FFFD.
std::string UrlUnescape(std::string_view text);

}  // namespace Corvane::Saves
