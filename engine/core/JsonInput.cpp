/*
 * Checks and parses JSON text in stages, so the parser sees only text of bounded nesting and with
 * numbers a double can hold. ParseJsonInput runs JsonDepth first, then WithNumbersInRange, then
 * the parser; ReadJsonLines feeds it one line at a time and turns failures into messages with line
 * numbers. The two scanners track strings and escapes but leave syntax errors to the parser.
 */
#include "engine/core/JsonInput.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

namespace eng {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text with every number that overflows a double written as the largest double of its
// sign; nothing when no number overflows (the common case costs one pass and no copy).
std::optional<std::string> WithoutOverflow(std::string_view text) {
    // Stays empty until the first overflow; from then on it holds the rewritten text up to
    // `copied`, and the stretches between replacements are appended unchanged.
    std::optional<std::string> out;
    size_t copied = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            ++i;
            continue;
        }
        if (c != '-' && !IsDigit(c)) {
            ++i;
            continue;
        }
        size_t start = i;
        bool exponent = false;
        ++i;
        while (i < text.size()) {
            char d = text[i];
            // A sign belongs to the number only right after e or E, as in 1e-5.
            if (d == 'e' || d == 'E') exponent = true;
            else if (!IsDigit(d) && d != '.' && !((d == '+' || d == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E')))
                break;
            ++i;
        }
        // Below 1e300 without an exponent: plain digits that short cannot overflow.
        if (!exponent && i - start < 300) continue;
        std::string token(text.substr(start, i - start));
        // strtod gives infinity for 1e400 but a finite value for 1e-400, so only overflow is
        // rewritten.
        double v = std::strtod(token.c_str(), nullptr);
        if (std::isfinite(v)) continue;
        if (!out) out.emplace();
        out->append(text.substr(copied, start - copied));
        out->append(token[0] == '-' ? "-1.7976931348623157e308" : "1.7976931348623157e308");
        copied = i;
    }
    if (out) out->append(text.substr(copied));
    return out;
}

}  // namespace

// The result points into `text` or `storage`, so both must outlive it.
std::string_view WithNumbersInRange(std::string_view text, std::string& storage) {
    std::optional<std::string> rewritten = WithoutOverflow(text);
    if (!rewritten) return text;
    storage = std::move(*rewritten);
    return storage;
}

int JsonDepth(std::string_view text, int stopAt) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            // For [[1],[2]] depth goes 1, 2, 1, 2, 1, 0 and deepest stays 2. With stopAt 64 the
            // 65th open level returns 65 at once.
            if (++depth > deepest && (deepest = depth) > stopAt) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

bool ParseJsonInput(std::string_view text, nlohmann::json& out, std::string* problem) {
    auto fail = [&](std::string why) {
        if (problem) *problem = std::move(why);
        return false;
    };
    if (JsonDepth(text) > kMaxJsonDepth) return fail("nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    std::string storage;
    // The last argument turns parse exceptions off: bad text gives a discarded value, and `out` is
    // not touched.
    nlohmann::json j = nlohmann::json::parse(WithNumbersInRange(text, storage), nullptr, false);
    if (j.is_discarded()) return fail("does not parse");
    out = std::move(j);
    return true;
}

bool ReadJsonLines(std::string_view text, const JsonLineTaker& take, std::string& error, const char* notJson,
                   const char* afterEnd) {
    int number = 0;
    bool ended = false;
    while (!text.empty()) {
        size_t cut = text.find('\n');
        // No newline follows: only such a line can count as cut off.
        const bool last = cut == std::string_view::npos;
        std::string_view line = text.substr(0, cut);
        text = last ? std::string_view{} : text.substr(cut + 1);
        ++number;
        auto at = [&](const std::string& why) { return error = "line " + std::to_string(number) + ": " + why, false; };
        // Tested before `ended`, so blank lines after the last record are accepted, though they
        // count in `number`.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        if (ended) return at(afterEnd);
        nlohmann::json j;
        std::string problem;
        if (!ParseJsonInput(line, j, &problem)) {
            if (JsonDepth(line) > kMaxJsonDepth) return at(problem);
            // A cut-off last line is a file that stopped being written, not a damaged line.
            if (last) return error = "truncated at line " + std::to_string(number), false;
            return at(notJson);
        }
        std::string why;
        if (!take(j, ended, why)) return at(why);
    }
    // Also reached when `take` never set `ended`; a caller that requires a closing record has to
    // track that itself.
    return true;
}

}  // namespace eng
