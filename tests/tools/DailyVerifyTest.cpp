/*
 * Checks that a recorded daily game is accepted as it stands and turned down once it has been
 * altered. The bot plays one day's game, Played keeps the recording as text, and the tests edit
 * copies of it with Replace and Without before handing them to VerifyDaily. The last test goes
 * through files and RunDailyVerify to check the exit codes and what is printed.
 */
#include "tools/DailyVerify.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/platform/Platform.h"
#include "game/daily/DailyDate.h"
#include "tests/engine/TempFolder.h"
#include "tools/Bot.h"

namespace {

using Kind = tools::DailyVerdict::Kind;

// One day's game played by the bot, as the game recorded it; made once for the whole file.
const std::string& Played() {
    // A static is initialised on the first call only, so the slow bot game is played once and the
    // tests share its text. A failure inside is reported in whichever test calls first.
    static const std::string text = [] {
        enginetest::TempFolder dir;
        tools::BotOptions o;
        o.daily = "2027-01-02";
        o.record = dir.Path("day.jsonl");
        std::ostringstream out, err;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda must
        // return a string.
        EXPECT_EQ(tools::RunDailyBot(o, out, err), 0) << err.str();
        std::ifstream in(o.record);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }();
    return text;
}

// Changes the first match only. When there is none it returns a note instead of the unchanged
// text, so an edit that has stopped matching shows up rather than testing the good recording
// again.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    return at == std::string::npos ? "(no " + from + " in the recording)" : s.replace(at, from.size(), to);
}

// The lines of the recording without those for which `drop` holds.
template <class F>
std::string Without(const std::string& text, F drop) {
    // The predicate gets each line without its newline and its number counted from 0, so dropping
    // n > 40 keeps the first 41 lines. Kept lines get their newline back.
    std::istringstream in(text);
    std::string out;
    int n = 0;
    for (std::string line; std::getline(in, line); ++n)
        if (!drop(line, n)) out += line + "\n";
    return out;
}

// Takes the last line that begins with a frame number, without its newline. The text must hold
// such a line: otherwise substr throws.
std::string EndLine(const std::string& text) {
    size_t at = text.rfind("{\"frame\"");
    return text.substr(at, text.find('\n', at) - at);
}

// NotValid is for recordings that can be judged and fail, by their claims or by their replay;
// Refused is for those not judged at all, such as a forged header, another build or a cut file.
TEST(DailyVerify, GoodForgedAndCutRecordings) {
    const std::string& good = Played();
    ASSERT_FALSE(good.empty());
    const std::string end = EndLine(good);
    const DailyDate other = *DailyDate::Parse("2027-01-03");
    // The day fixes the seed, so writing the next day's seed into the header, or the next day's
    // date, makes the two disagree.
    const std::string seed = std::to_string(DailyDate::Parse("2027-01-02")->Seed());
    struct Case {
        const char* what;
        std::string text;
        Kind kind;
        const char* says;  // a part of the printed line
    };
    // Some edits put a digit in front of a number: a score of 120 becomes 9120, and 45 moves
    // become 145. Where the later moves are cut, the end line stays and still claims the full
    // game's result, which the shorter replay cannot reach.
    const Case cases[] = {
        {"as the game recorded it", good, Kind::Valid, "a valid daily game of 2027-01-02"},
        {"a higher score claimed", Replace(good, "\"score\":", "\"score\":9"), Kind::NotValid, "claims score 9"},
        {"fewer moves claimed", Replace(good, "\"moves\":", "\"moves\":1"), Kind::NotValid, "replayed it scores"},
        {"a continue claimed", Replace(good, "\"continues\":0", "\"continues\":1"), Kind::NotValid, "claims a continue"},
        {"begun with edited prefs", Replace(good, "\"CurrentXP\":0", "\"CurrentXP\":150"), Kind::NotValid, "edited prefs"},
        {"a practice attempt", Replace(good, "\"attempt\":\"counted\"", "\"attempt\":\"practice\""), Kind::NotValid,
         "a practice attempt"},
        {"left before its end", Replace(good, "\"finished\":true", "\"finished\":false"), Kind::NotValid, "left before its end"},
        {"a move taken out", Without(good, [](const std::string& l, int) { return l.find("\"type\":\"up\"") != std::string::npos; }),
         Kind::NotValid, "not a valid daily game"},
        {"its later moves cut out",
         Without(good, [](const std::string& l, int n) { return n > 40 && l.find("\"type\":\"end\"") == std::string::npos; }),
         Kind::NotValid, "replayed it scores"},
        {"another day's seed", Replace(good, seed, std::to_string(other.Seed())), Kind::Refused, "a forged header"},
        {"another day claimed", Replace(good, "\"daily\":\"2027-01-02\"", "\"daily\":\"2027-01-03\""), Kind::Refused,
         "a forged header"},
        {"another build", Replace(good, eng::BuildVersion(), "0.0.1"), Kind::Refused, "recorded by marrowfen 0.0.1"},
        {"cut before its end line", Replace(good, end + "\n", ""), Kind::Refused, "truncated: no end line"},
        {"cut inside a line", good.substr(0, good.size() - 10), Kind::Refused, "truncated at line"},
        {"no recording at all", "{\"hello\":1}\n", Kind::Refused, "not a marrowfen recording"},
    };
    for (const Case& c : cases) {
        tools::DailyVerdict v = tools::VerifyDaily(c.text, "day.jsonl");
        // Compared as integers so that a failure prints readable numbers; the verdict's own line
        // is added to explain them.
        EXPECT_EQ(int(v.kind), int(c.kind)) << c.what << ": " << v.line;
        EXPECT_NE(v.line.find(c.says), std::string::npos) << c.what << ": " << v.line;
        EXPECT_EQ(v.line.find('\n'), std::string::npos) << c.what << ": one line";
    }
}

// Cut short, with an end line that claims what the cut game does score: still not a daily game
// played to its end.
TEST(DailyVerify, AGameCutShortIsNotPlayedToItsEnd) {
    std::string cut = Without(Played(), [](const std::string& l, int n) { return n > 40 && l.find("\"type\":\"end\"") == std::string::npos; });
    // The first check fails on the old claims, but its verdict carries the score, stage and moves
    // the cut game really reaches.
    tools::DailyVerdict v = tools::VerifyDaily(cut, "day.jsonl");
    ASSERT_EQ(int(v.kind), int(Kind::NotValid)) << v.line;
    std::string end = EndLine(cut);
    // Keeps the end line up to its score and writes the replayed numbers after it, with no
    // continues and finished set to true.
    std::string claim = end.substr(0, end.find("\"score\"")) + "\"score\":" + std::to_string(v.score) + ",\"stage\":" +
                        std::to_string(v.stage) + ",\"moves\":" + std::to_string(v.moves) + ",\"continues\":0,\"finished\":true}";
    // Now the claims agree with the replay, so only the missing end of the game is left to turn it
    // down.
    v = tools::VerifyDaily(Replace(cut, end, claim), "day.jsonl");
    EXPECT_EQ(int(v.kind), int(Kind::NotValid)) << v.line;
    EXPECT_NE(v.line.find("not played to its end"), std::string::npos) << v.line;
}

// The exit code is 0 for a valid game, 1 for one that is not valid and 2 for a file that cannot be
// read.
TEST(DailyVerify, PrintsTheDayAndTheScoreAndExitsByItsVerdict) {
    enginetest::TempFolder dir;
    std::string path = dir.Path("day.jsonl");
    std::ofstream(path) << Played();
    std::ostringstream out, err;
    EXPECT_EQ(tools::RunDailyVerify(path, out, err), 0) << err.str();
    EXPECT_EQ(out.str().rfind("2027-01-02 score ", 0), 0u) << out.str();
    // Opening the path again empties the file first, so the forged text replaces the good one.
    std::ofstream(path) << Replace(Played(), "\"score\":", "\"score\":9");
    std::ostringstream out1, err1;
    EXPECT_EQ(tools::RunDailyVerify(path, out1, err1), 1);
    std::ostringstream out2, err2;
    EXPECT_EQ(tools::RunDailyVerify(dir.Path("missing.jsonl"), out2, err2), 2);
    // With no verdict to give, out stays empty and the reason goes to err.
    EXPECT_TRUE(out2.str().empty());
    EXPECT_NE(err2.str().find("cannot read"), std::string::npos) << err2.str();
}

}  // namespace
