/*
 * Holds the script parser to its contract through text alone: each test hands a string to
 * tools::ParseScript and looks at the commands or the error that come back, and no script is run.
 * Two tables carry the cases, one of texts that must yield exactly one command and one of texts
 * that must be refused with an exact message. A separate test covers line numbering, since the
 * messages depend on it. Several rows sit right at a limit in one table and one past it in the
 * other, so changing a limit means updating both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/ScenarioRunner.h"
#include "tools/ScriptParser.h"

namespace {

using tools::ScriptCommand;

// Nested(3) gives "[[[]]]", so a value of depth n takes 2n bytes. The depth must not be negative:
// the cast to size_t would turn it into a huge count and the string constructor would throw.
std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(size_t(depth), open) + std::string(size_t(depth), close);
}

// The text may span several lines, as long as comments and blanks leave a single command.
struct GoodCase {
    std::string text;
    // Words are split at blanks even inside a JSON value, so "[8, 9]" arrives as "[8," and "9]".
    std::vector<std::string> words;  // of the one command the line holds
};

// Every command in the forms the fixtures use, and the edges of each argument's range.
const GoodCase kGood[] = {
    {"seed 0", {"seed", "0"}},
    {"seed 18446744073709551615", {"seed", "18446744073709551615"}},  // every seed --seed takes
    {"prefs IsTutorial 100", {"prefs", "IsTutorial", "100"}},
    {"next aaaa.bbb", {"next", "aaaa.bbb"}},
    {"start", {"start"}},
    {"clear", {"clear"}},
    {"row 11 AAAA1..b", {"row", "11", "AAAA1..b"}},
    {"pending ....cccc", {"pending", "....cccc"}},
    {"drag 0 0 7", {"drag", "0", "0", "7"}},
    {"press 7 11", {"press", "7", "11"}},
    {"move 3", {"move", "3"}},
    {"release", {"release"}},
    {"click OnBtnStart", {"click", "OnBtnStart"}},
    {"back", {"back"}},
    {"key escape", {"key", "escape"}},
    {"ads rewarded skip", {"ads", "rewarded", "skip"}},
    {"ads interstitial fail", {"ads", "interstitial", "fail"}},
    {"wait 0.5", {"wait", "0.5"}},
    {"wait 3600", {"wait", "3600"}},
    {"frames 216000", {"frames", "216000"}},
    {"idle", {"idle"}},
    {"print hash", {"print", "hash"}},
    {"expect popups [8, 9]", {"expect", "popups", "[8,", "9]"}},
    {"expect state PLAY", {"expect", "state", "PLAY"}},
    {"expect pref IsTutorial 100", {"expect", "pref", "IsTutorial", "100"}},
    {"expect row 0 aaaa....", {"expect", "row", "0", "aaaa....", }},
    {"expect pending 1000 ........", {"expect", "pending", "1000", "........"}},
    {"expect sound game:5", {"expect", "sound", "game:5"}},
    {"\t row 0 aa.bb...   # a comment after the command\r", {"row", "0", "aa.bb..."}},
    {"expect score " + Nested(tools::script::kMaxJsonDepth), {"expect", "score", Nested(64)}},
    {"expect pref Name \"" + std::string(100, '[') + "\"", {"expect", "pref", "Name", "\"" + std::string(100, '[') + "\""}},
    {"# " + std::string(tools::script::kMaxLineBytes - 2, 'x') + "\nidle", {"idle"}},
};

// A failed ASSERT leaves the whole test, so rows after the first bad one are not tried. The last
// row's comment line is 2 + 65534 = 65536 bytes, exactly the limit, which shows that the newline
// is not counted.
TEST(ScriptParser, AcceptsEveryCommandForm) {
    for (const auto& c : kGood) {
        std::vector<ScriptCommand> out;
        std::string error;
        ASSERT_TRUE(tools::ParseScript(c.text, out, error)) << c.text.substr(0, 60) << ": " << error;
        // Must stop here on a mismatch, because out[0] below would be out of bounds on an empty
        // result.
        ASSERT_EQ(out.size(), 1u) << c.text.substr(0, 60);
        EXPECT_EQ(out[0].words, c.words) << c.text.substr(0, 60);
    }
}

TEST(ScriptParser, CountsLinesThroughCommentsAndBlanks) {
    std::vector<ScriptCommand> out;
    std::string error;
    ASSERT_TRUE(tools::ParseScript("# setup\n\nstart\n   \r\nidle   # settle\n# end", out, error)) << error;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].line, 3);
    EXPECT_EQ(out[1].line, 5);
}

struct BadCase {
    std::string text;
    // The complete message, line number included.
    std::string error;
};

// Some rows break two rules and so fix which check comes first: 100000 brackets exceed both
// limits, yet the size is reported, as 13 + 100000 = 100013 bytes for that line alone. A # starts
// a comment even within a word, so "aa#a" is a picture of 2 characters. Depth counts open brackets
// whether or not they close, and an outer pair around Nested(64) makes 65.
const BadCase kBad[] = {
    {"jump 3", "line 1: unknown command jump"},
    {"start\n\n# fine so far\ndrag 3 1", "line 4: drag takes 3 argument(s), got 2"},
    {"start now", "line 1: start takes 0 argument(s), got 1"},
    {"expect score", "line 1: expect takes 2 or more argument(s), got 1"},
    {"row 12 aaaa....", "line 1: a row must be 0 to 11, got 12"},
    {"row -1 aaaa....", "line 1: a row must be 0 to 11, got -1"},
    {"drag 8 0 1", "line 1: a column must be 0 to 7, got 8"},
    {"press 0 x", "line 1: a row must be 0 to 11, got x"},
    {"row 0 aaaaabbb", "line 1: a bar is 1 to 4 cells long, got 5 in \"aaaaabbb\""},
    {"next aaa", "line 1: a row picture has 8 characters, got 3"},
    {"row 0 aa#a", "line 1: a row picture has 8 characters, got 2"},
    {"pending aa?b....", "line 1: unknown character '?' in row picture"},
    {"seed -1", "line 1: seed must be a whole number from 0 to 18446744073709551615, got -1"},
    {"seed 18446744073709551616", "line 1: seed must be a whole number from 0 to 18446744073709551615, got 18446744073709551616"},
    {"seed 0x10", "line 1: seed must be a whole number from 0 to 18446744073709551615, got 0x10"},
    {"wait 1e308", "line 1: wait takes seconds from 0 to 3600"},
    {"wait nan", "line 1: wait takes seconds from 0 to 3600"},
    {"frames 216001", "line 1: frames takes 0 to 216000"},
    {"clock 01/01/2026", "line 1: clock takes a date and time like 2026-01-01T12:00:00Z, got 01/01/2026"},
    {"advance -2d", "line 1: advance takes a duration like 301s, 10m, 2h or 2d, got -2d"},
    {"advance 5", "line 1: advance takes a duration like 301s, 10m, 2h or 2d, got 5"},
    {"frames 1.5", "line 1: frames takes 0 to 216000"},
    {"print everything", "line 1: print takes board, state or hash"},
    {"ads rewarded maybe", "line 1: ads takes rewarded complete|skip|fail or interstitial show|fail"},
    {"key F13", "line 1: unknown key F13"},
    {"pad select", "line 1: unknown pad button select (a, b, x, y, start, up, down, left, right)"},
    {"pad a b", "line 1: pad takes 1 argument(s), got 2"},
    {"stick 1.5 0", "line 1: stick takes x and y from -1 to 1 (y down)"},
    {"stick 0 nan", "line 1: stick takes x and y from -1 to 1 (y down)"},
    {"stick 0", "line 1: stick takes 2 argument(s), got 1"},
    {"expect row 0", "line 1: expect row needs a number and a picture"},
    {"expect pending 1001 ........", "line 1: a pending row must be 0 to 1000, got 1001"},
    {"expect pref IsTutorial", "line 1: expect pref needs a key and a value"},
    {"expect sound game:1 game:2", "line 1: expect sound needs one sound"},
    // The limits: JSON libraries recurse on nesting, and a line's size bounds its memory.
    {"expect score " + Nested(65), "line 1: a value nests at most 64 levels, got 65"},
    {"expect popups [" + Nested(64) + "]", "line 1: a value nests at most 64 levels, got 65"},
    {"expect pref Name " + Nested(65, '{', '}'), "line 1: a value nests at most 64 levels, got 65"},
    {"expect state " + std::string(1000, '['), "line 1: a value nests at most 64 levels, got 1000"},
    {"idle\nexpect score " + std::string(100000, '['), "line 2: a line is at most 65536 bytes, got 100013"},
    {"# " + std::string(tools::script::kMaxLineBytes - 1, 'x'), "line 1: a line is at most 65536 bytes, got 65537"},
    // Echoed input is short and printable.
    {"jump\x01\x7f\xff", "line 1: unknown command jump\\x01\\x7f\\xff"},
    {std::string(100, 'z'), "line 1: unknown command " + std::string(80, 'z') + "... (100 bytes)"},
    {"pending aa\x1b.....", "line 1: unknown character '\\x1b' in row picture"},
};

TEST(ScriptParser, RefusesEachBadFormNamingItsLine) {
    // EXPECT rather than ASSERT lets every row run, so one reworded message shows all the rows it
    // affects.
    for (const auto& c : kBad) {
        std::vector<ScriptCommand> out;
        std::string error;
        EXPECT_FALSE(tools::ParseScript(c.text, out, error)) << c.text.substr(0, 60);
        // Compared whole, not by prefix. The label is cut to 60 bytes because some rows are tens
        // of thousands of bytes long.
        EXPECT_EQ(error, c.error) << c.text.substr(0, 60);
    }
}

}  // namespace
