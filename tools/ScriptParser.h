#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonInput.h"

// The scenario language's text layer: lines, comments, words, limits and argument checks. It
// knows nothing of the game, so it can be fed any bytes (the fuzz harness does).
namespace tools::script {

// Limits on what a script may ask of the runner. A longer line or deeper JSON is refused
// before anything is parsed further: JSON libraries recurse on nesting.
inline constexpr size_t kMaxLineBytes = 64 * 1024;
inline constexpr int kMaxJsonDepth = eng::kMaxJsonDepth;

// One command of a script: its line number, its words (the command name first) and the index
// of its syntax in the language it was parsed with.
struct Command {
    int line = 0;
    std::vector<std::string> words;
    size_t kind = 0;
};

// Checks the words of one command (name first); false with a message that needs no line number.
using ArgCheck = bool (*)(const std::vector<std::string>& words, std::string& error);

struct Syntax {
    std::string_view name;
    int minArgs = 0;
    int maxArgs = 0;              // kAnyArgs: no upper bound
    ArgCheck check = nullptr;     // null: the count of arguments is all there is to check
};
inline constexpr int kAnyArgs = -1;

// Splits and checks a whole script against `language`. `#` starts a comment, blank lines are
// skipped. False with "line N: ..." in `error` at the first refused line; `out` then holds the
// commands before it.
bool Parse(std::string_view text, std::span<const Syntax> language, std::vector<Command>& out, std::string& error);

// Argument helpers for the checks.
bool ParseInt(std::string_view s, long long& v);
bool ParseNumber(const std::string& s, double& v);
// An integer from lo to hi; else "<what> must be lo to hi, got <s>".
bool CheckInt(const std::string& s, long long lo, long long hi, const char* what, std::string& error);
// A value that may be JSON: refused when brackets nest deeper than kMaxJsonDepth. Brackets
// inside JSON strings do not count; text that is not JSON is counted the same way.
bool CheckJsonDepth(std::string_view value, std::string& error);
int JsonDepth(std::string_view value);

// Input echoed into a message: at most 80 bytes, control and non-ASCII bytes as \xNN.
std::string Echo(std::string_view s);

}  // namespace tools::script
