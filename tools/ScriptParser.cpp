/*
 * Turns script text into checked commands. Parse cuts the text into lines, drops comments and
 * splits the rest into words; CheckLine then looks the first word up in the caller's syntax table,
 * checks the argument count and runs that entry's own check, if it has one. The first refusal ends
 * the parse, and Parse puts the line number in front of its message. The number, range and depth
 * helpers serve those checks, and no state is kept between calls.
 */
#include "tools/ScriptParser.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/Escape.h"
#include "engine/core/JsonInput.h"

namespace tools::script {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        // Trailing blanks leave start at the end of the line, so no empty word is added.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// The first entry with the name wins; index is left untouched when none matches.
const Syntax* Find(std::span<const Syntax> language, const std::string& name, size_t& index) {
    for (size_t i = 0; i < language.size(); ++i)
        if (language[i].name == name) {
            index = i;
            return &language[i];
        }
    return nullptr;
}

std::string CountText(const Syntax& s) {
    if (s.maxArgs == kAnyArgs) return std::to_string(s.minArgs) + " or more";
    if (s.maxArgs == s.minArgs) return std::to_string(s.minArgs);
    return std::to_string(s.minArgs) + " to " + std::to_string(s.maxArgs);
}

// Needs at least one word, which Parse ensures by skipping blank lines first.
bool CheckLine(const std::vector<std::string>& words, std::span<const Syntax> language, size_t& kind,
               std::string& error) {
    const Syntax* syntax = Find(language, words[0], kind);
    if (!syntax) {
        error = "unknown command " + Echo(words[0]);
        return false;
    }
    int n = int(words.size()) - 1;
    if (n < syntax->minArgs || (syntax->maxArgs != kAnyArgs && n > syntax->maxArgs)) {
        error = words[0] + " takes " + CountText(*syntax) + " argument(s), got " + std::to_string(n);
        return false;
    }
    // Runs only once the count fits, so a check may index the required words without testing the
    // size.
    return !syntax->check || syntax->check(words, error);
}

}  // namespace

bool Parse(std::string_view text, std::span<const Syntax> language, std::vector<Command>& out, std::string& error) {
    out.clear();
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        // Steps over the newline. On a last line without one, pos becomes size + 1 and the loop
        // ends.
        pos = end + 1;
        if (number == INT_MAX) {
            error = "line " + std::to_string(number) + ": too many lines";
            return false;
        }
        ++number;
        auto fail = [&](const std::string& m) {
            error = "line " + std::to_string(number) + ": " + m;
            return false;
        };
        // Measured before the comment is cut, so a 70000-byte line is refused even if it is all
        // comment.
        if (raw.size() > kMaxLineBytes)
            return fail("a line is at most " + std::to_string(kMaxLineBytes) + " bytes, got " + std::to_string(raw.size()));
        // Cuts at the first # wherever it stands, even inside a word or quotes: "a#b" leaves "a".
        if (auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        Command c;
        c.line = number;
        c.words = Words(raw);
        if (c.words.empty()) continue;
        std::string why;
        if (!CheckLine(c.words, language, c.kind, why)) return fail(why);
        out.push_back(std::move(c));
    }
    return true;
}

bool ParseInt(std::string_view s, long long& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: "12x" stops at x and fails, though v is already 12.
    // Overflow, empty text and a leading + or blank fail too.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseNumber(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // isfinite refuses "inf", "nan" and overflow such as "1e999", which strtod itself accepts.
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}

bool CheckInt(const std::string& s, long long lo, long long hi, const char* what, std::string& error) {
    long long v = 0;
    if (ParseInt(s, v) && v >= lo && v <= hi) return true;
    error = std::string(what) + " must be " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + Echo(s);
    return false;
}

int JsonDepth(std::string_view value) { return eng::JsonDepth(value, INT_MAX); }

bool CheckJsonDepth(std::string_view value, std::string& error) {
    int depth = JsonDepth(value);
    if (depth <= kMaxJsonDepth) return true;
    error = "a value nests at most " + std::to_string(kMaxJsonDepth) + " levels, got " + std::to_string(depth);
    return false;
}

std::string Echo(std::string_view s) {
    // Cut before escaping, so the limit counts input bytes and the escaped text can be longer.
    std::string e = eng::EscapeForLine(s.substr(0, eng::kQuotedBytes));
    if (s.size() > eng::kQuotedBytes) e += "... (" + std::to_string(s.size()) + " bytes)";
    return e;
}

}  // namespace tools::script
