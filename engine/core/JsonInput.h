#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace eng {

// JSON that comes from outside the program (stored files, remote documents, push messages,
// recordings) is read through here only.
//  - Nesting deeper than kMaxJsonDepth is refused before the parser sees the text: copying,
//    comparing and writing a value recurse once per level, so a document nested a few ten
//    thousand levels deep would overflow the stack wherever it is used next.
//  - A number too large for a double (1e400) reads as the largest double of its sign: each
//    reader's own range check then refuses that one value, as it refuses 1e39, instead of the
//    parser refusing the whole document.
inline constexpr int kMaxJsonDepth = 64;

// How deep brackets nest outside strings; counting stops once past `stopAt`.
int JsonDepth(std::string_view text, int stopAt = kMaxJsonDepth);

// The text as ParseJsonInput reads it: `text` itself, or `storage` holding a copy in which
// every number too large for a double is the largest double of its sign.
std::string_view WithNumbersInRange(std::string_view text, std::string& storage);

// False, with the reason in `problem` ("nests deeper than 64 levels", "does not parse"), when
// `text` is no JSON value within those limits; `out` is then left as it was.
bool ParseJsonInput(std::string_view text, nlohmann::json& out, std::string* problem = nullptr);

// A record kept as one JSON value a line (a recording). Blank lines are skipped; every other
// line goes to `take`, which returns false with its reason to stop, and sets `ended` on the last
// line it expects. A line after that, or one that is no JSON (`notJson`; the nesting limit says
// so itself), fails with its number in `error`, except that a cut last line reads as a file that
// stopped being written: "truncated at line N".
using JsonLineTaker = std::function<bool(const nlohmann::json& line, bool& ended, std::string& why)>;
bool ReadJsonLines(std::string_view text, const JsonLineTaker& take, std::string& error, const char* notJson,
                   const char* afterEnd);

}  // namespace eng
