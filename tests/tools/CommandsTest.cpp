/*
 * Checks how command lines are parsed and refused, without starting the program: argument lists go
 * through ParseCommandLine in process, and the tests look at the CommandLine it returns and the
 * text on its two streams. One table crosses the common options with the commands and says for
 * each pair whether the value is used, merely accepted or refused; Used reads the value back from
 * the field that command takes it from. Other tables hold bad values and replay speeds. The script
 * test calls RunCommand instead, because its errors lie in the file's content and not in the
 * arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "tools/Commands.h"
#include "tests/engine/TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

using tools::CommandLine;

// The exit code inside c tells the outcomes apart: -1 means the command is to be run, 0 that
// parsing already did all there was to do, 2 that the line was refused.
struct Parsed {
    CommandLine c;
    std::string out, err;
};

// Puts the program's name in front, as a real argv has it. The pointers are collected only after
// that insert, which may move the strings, and they stay good because args outlives the call.
Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "marrowfen");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Parsed p{tools::ParseCommandLine(int(argv.size()), argv.data(), out, err), "", ""};
    // The streams hold their text only once parsing has returned, so out and err are filled in
    // afterwards.
    p.out = out.str();
    p.err = err.str();
    return p;
}

// For failure messages: each argument is cut to 40 bytes, since some cases pass one of ten
// million.
std::string Describe(const std::vector<std::string>& args) {
    std::string s = "marrowfen";
    for (auto& a : args) s += " " + a.substr(0, 40);
    return s;
}

// The option's value as the command will read it; none when the command has no use for it.
std::optional<std::string> Used(const CommandLine& c, const std::string& option) {
    // Keeps "no seed given" apart from seed 0, which is a value like any other.
    auto seed = [](std::optional<uint64_t> s) { return s ? std::optional(std::to_string(*s)) : std::nullopt; };
    const std::string& cmd = c.command;
    // The plain game and a recorded one read the same common fields; the tools mostly have fields
    // of their own.
    bool game = cmd.empty() || cmd == "record";
    if (option == "--data-dir") {
        if (game) return c.common.dataDir;
        if (cmd == "script") return c.script.dataDir;
        if (cmd == "bot") return c.bot.dataDir;
        if (cmd == "monkey") return c.monkey.dataDir;
    }
    if (option == "--seed") {
        if (game) return seed(c.common.seed);
        if (cmd == "bot") return std::to_string(c.bot.seed);
        if (cmd == "monkey") return std::to_string(c.monkey.seed);
        if (cmd == "perf") return std::to_string(c.perf.seed);
        if (cmd == "balance") return std::to_string(c.balance.seed);
    }
    if (option == "--frames") {
        if (game) return c.frames ? std::optional(std::to_string(*c.frames)) : std::nullopt;
        if (cmd == "monkey") return std::to_string(c.monkey.frames);
        if (cmd == "perf") return std::to_string(c.perf.frames);
    }
    if (option == "--screenshot" && (game || cmd == "script")) return c.screenshot;
    auto size = [](const std::optional<tools::WindowSize>& s) {
        // Written as WIDTHxHEIGHT again, so that it compares equal to the text in kOptions.
        return s ? std::optional(std::to_string(s->width) + "x" + std::to_string(s->height)) : std::nullopt;
    };
    if (option == "--window-size" && game) return size(c.windowSize);
    if (option == "--window-size" && cmd == "script") return size(c.script.windowSize);
    // The game and every tool log through the same switch, set from this flag in main.
    if (option == "--quiet") return c.common.quiet ? "1" : "0";
    if (option == "--mute" && game) return c.common.mute ? "1" : "0";
    if (option == "--headless" && cmd.empty()) return c.headless ? "1" : "0";
    if (option == "--clock" && c.common.clock) return eng::Clock::Format(*c.common.clock);
    // Must come before the general --set case: balance keeps its settings as raw lines, while the
    // others hold parsed keys and values.
    if (option == "--set" && cmd == "balance" && !c.balance.settingLines.empty()) return c.balance.settingLines.front();
    if (option == "--set" && !c.common.settings.empty()) {
        std::ostringstream v;
        // A stream prints 0.5 as "0.5", the text in kOptions; std::to_string would give "0.500000"
        // and the comparison would fail.
        v << std::get<double>(c.common.settings.front().value);
        return c.common.settings.front().key + "=" + v.str();
    }
    if (option == "--remote-config" && !c.common.remoteConfig.empty()) return c.common.remoteConfig;
    if (option == "--push-message" && !c.common.pushMessages.empty()) return c.common.pushMessages.front();
    if (option == "--scene" && game && !c.scene.empty()) return c.scene;
    if (option == "--system-setting" && !c.common.systemSettings.empty())
        return c.common.systemSettings.begin()->first + "=" + c.common.systemSettings.begin()->second;
    // An empty optional equals no value, so a pair marked U that is not handled above fails its
    // test.
    return std::nullopt;
}

// One option with a sample value. A new option also needs a branch in Used, or its U entries
// cannot pass.
struct OptionCase {
    const char* option;
    const char* value;  // what the command must see; for a flag "1"
    // True when the option stands alone on the command line; value is then not passed as an
    // argument and only says what Used must return.
    bool flag;
};
// The order matters: the letters in kCommands are matched to these entries by position. Adding,
// removing or moving an option means changing each of those strings too.
const OptionCase kOptions[] = {
    {"--data-dir", "/tmp/mf-d", false}, {"--seed", "77", false},     {"--mute", "1", true},
    {"--quiet", "1", true},             {"--screenshot", "s.png", false}, {"--headless", "1", true},
    {"--frames", "33", false},          {"--clock", "2026-03-04T05:06:07", false},
    {"--system-setting", "firebase.test.lab=true", false},
    {"--set", "rows_bomb_chance=0.5", false},
    {"--window-size", "600x900", false},
    {"--remote-config", "rc.json", false},
    {"--push-message", "{\"from\":\"news\"}", false},
    {"--scene", "Demo", false},
};

// U: the command uses the value; A: accepted, and holds already (the tools always run headless
// and silent); R: refused with one line, exit 2.
struct CommandCase {
    // The command's name with the file it needs, if it needs one; empty for the game itself.
    std::vector<std::string> base;
    const char* expect;  // one letter per option of kOptions, in order
};
// Read a row against its column heads: replay's "RRAURARRURRRRR" refuses --data-dir and --seed,
// accepts --mute without effect, uses --quiet, and so on through all 14 options. Keep each string
// at 14 letters, because the test indexes it by option without checking its length.
const CommandCase kCommands[] = {
    //                          dir seed mute quiet shot headless frames clock setting set size remote push scene
    {{}, "UUUUUUURUUUUUU"},  // the window reads the system clock
    {{"script", "s.txt"}, "URAUUARUUUUUUR"},
    {{"bot"}, "UUAURARUUURUUR"},
    {{"monkey"}, "UUAURAUUUURUUR"},
    {{"perf"}, "RUAURAUUUURUUR"},
    {{"replay", "r.jsonl"}, "RRAURARRURRRRR"},  // a recording replays the default rows
    {{"record", "r.jsonl"}, "UUUUURURURURUR"},
    {{"balance"}, "RUAURARRRURRRR"},  // the board rules alone; its --set keys are its own
};

// Runs 8 commands against 14 options, 112 pairs, so a new option or command cannot quietly ignore
// what it is given.
TEST(CommandLine, EveryCommonOptionIsUsedOrRefusedByEveryCommand) {
    for (const CommandCase& cc : kCommands) {
        for (size_t i = 0; i < std::size(kOptions); ++i) {
            const OptionCase& o = kOptions[i];
            std::vector<std::string> opt = {o.option};
            // A flag gets no second argument; its "1" would otherwise be parsed as a separate
            // word.
            if (!o.flag) opt.push_back(o.value);
            // Before the command's name and after it.
            std::vector<std::vector<std::string>> forms;
            // For bot and --seed these are "--seed 77 bot" and "bot --seed 77"; both orders must
            // give the same result.
            std::vector<std::string> before = opt, after = cc.base;
            before.insert(before.end(), cc.base.begin(), cc.base.end());
            after.insert(after.end(), opt.begin(), opt.end());
            forms.push_back(before);
            // Without a command the two forms are the same list, so one is enough.
            if (!cc.base.empty()) forms.push_back(after);
            for (auto& args : forms) {
                Parsed p = Parse(args);
                char expect = cc.expect[i];
                if (expect == 'R') {
                    EXPECT_EQ(p.c.exitCode, 2) << Describe(args);
                    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << Describe(args) << "\n" << p.err;
                    // The refusal has to name the option, so that the user can tell which part of
                    // a long line was wrong.
                    EXPECT_NE(p.err.find(o.option), std::string::npos) << Describe(args) << "\n" << p.err;
                    continue;
                }
                EXPECT_EQ(p.c.exitCode, -1) << Describe(args) << "\n" << p.err;
                EXPECT_EQ(p.err, "") << Describe(args);
                // For an A the clean parse is all that is checked; there is no value to read back.
                if (expect == 'U') {
                    EXPECT_EQ(Used(p.c, o.option), std::optional<std::string>(o.value)) << Describe(args);
                }
            }
        }
    }
}

// Each line a refusal must give: exit 2, one line, short, printable, with what it must say.
struct BadCase {
    std::vector<std::string> args;
    // Text that must occur somewhere in the error line, not the whole line.
    const char* says;
};

// Feeds in values that are out of range, malformed, empty, huge or unprintable, and holds each
// error line to the same limits, whatever was typed.
TEST(CommandLine, BadValuesAreRefusedInOneShortPrintableLine) {
    // Far longer than a message may be: the refusal has to state the size, "(10000000 bytes)",
    // rather than repeat the digits.
    const std::string huge(10'000'000, '7');
    // Control bytes and a byte beyond ASCII, then 500 more characters: echoing it tests escaping
    // and shortening together. The expected text shows the first byte as the four characters \x1b.
    const std::string garbage = std::string("\x1b[2J\x07\x01\xff", 7) + std::string(500, 'x');
    // Several rows sit just outside a limit: 18446744073709551616 is one more than a 64-bit seed
    // can hold, 1000000001 frames is one too many, and 359, 599 and 3841 each miss the window's
    // range by one. The nested push message puts 65 arrays inside an object, past the 64 levels
    // allowed. The table is built inside the test because it uses huge and garbage.
    const BadCase kBad[] = {
        {{"--seed", "-1"}, "from 0 to 18446744073709551615"},
        {{"--seed", "99999999999999999999"}, "from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"}, "from 0 to 18446744073709551615"},
        {{"--seed", "1e3"}, "from 0 to 18446744073709551615"},
        {{"--seed", " 5"}, "from 0 to 18446744073709551615"},
        {{"--seed", ""}, "from 0 to 18446744073709551615"},
        {{"--seed", huge}, "(10000000 bytes)"},
        {{"bot", "--seed", "-3"}, "from 0 to 18446744073709551615"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--headless", "--frames", "0"}, "from 1 to 1000000000"},
        {{"--headless", "--frames", "-5"}, "from 1 to 1000000000"},
        {{"monkey", "--frames", "9223372036854775807"}, "from 1 to 1000000000"},
        {{"monkey", "--frames", "1000000001"}, "from 1 to 1000000000"},
        {{"perf", "--frames", "2000000000"}, "from 1 to 1000000000"},
        {{"perf", "--frames", std::string(400, '9')}, "from 1 to 1000000000"},
        {{"bot", "--games", "0"}, "from 1 to 1000000"},
        {{"bot", "--games", ""}, "from 1 to 1000000"},
        {{"bot", "--games", "99999999999"}, "from 1 to 1000000"},
        {{"--no-such-option"}, "unknown option '--no-such-option'"},
        {{"--" + huge}, "unknown option"},
        {{garbage}, "unexpected argument '\\x1b[2J\\x07\\x01\\xff"},
        {{"monkey", "--bogus"}, "unknown option '--bogus'"},
        {{"frobnicate"}, "unexpected argument 'frobnicate'"},
        {{"--seed", "1", "monkey", "--seed", "2"}, "--seed is given twice"},
        {{"--frames", "5", "perf", "--frames", "6"}, "--frames is given twice"},
        {{"script"}, "FILE"},
        {{"--seed"}, "--seed"},
        {{"--mute=" + garbage}, "--mute"},
        {{"--screenshot", ""}, "--screenshot: the name is empty"},
        {{"bot", "--out", ""}, "--out: the name is empty"},
        {{"script", "s.txt", "--record", ""}, "--record: the name is empty"},
        {{"record", ""}, "FILE: the name is empty"},
        {{"script", "s.txt", "--clock", "01/01/2026"}, "--clock: '01/01/2026'"},
        {{"script", "s.txt", "--clock", "2026-02-30T00:00:00"}, "is not a date and time"},
        {{"script", "s.txt", "--clock", garbage}, "--clock"},
        {{"--system-setting", "novalue"}, "is not NAME=VALUE"},
        {{"--system-setting", "=true"}, "is not NAME=VALUE"},
        {{"--system-setting", "a=1", "--system-setting", "a=2"}, "'a' is given twice"},
        {{"--set", "rows_bomb_chance"}, "is not KEY=VALUE"},
        {{"--set", "=1"}, "is not KEY=VALUE"},
        {{"--set", "gridWidth=3"}, "'gridWidth' = '3': unknown setting"},
        {{"bot", "--set", "rows_stone_chance=2"}, "not a number from 0 to 1"},
        {{"--set", "rows_bomb_chance=" + garbage}, "not a number from 0 to 1"},
        {{"--set", "rows_bomb_chance=0x1p-2"}, "not a number from 0 to 1"},  // a hex float, 0.25 to strtod
        {{"--set", "rows_bomb_chance= 0.5"}, "not a number from 0 to 1"},
        {{"--window-size", "450"}, "'450' is not WIDTHxHEIGHT"},
        {{"--window-size", "359x800"}, "from 360 to 3840"},
        {{"--window-size", "450x599"}, "from 600 to 3840"},
        {{"script", "s.txt", "--window-size", "450x3841"}, "from 600 to 3840"},
        {{"--window-size", "-450x800"}, "from 360 to 3840"},
        {{"--window-size", garbage}, "--window-size"},
        {{"--remote-config", ""}, "--remote-config: the name is empty"},
        {{"--push-message", "[1]"}, "not a JSON object"},
        {{"--push-message", "{\"from\": 3}"}, "\"from\" is not text"},
        {{"--push-message", "{\"a\":" + std::string(65, '[') + std::string(65, ']') + "}"}, "nests deeper than 64 levels"},
        {{"bot", "--push-message", "{\"a\":\"" + std::string(5000, 'x') + "\"}"}, "longer than 4096 bytes"},
        {{"replay", "r.jsonl", "--speed", "2"}, "--speed needs --window"},
        {{"replay", "r.jsonl", "--window", "--speed", "9"}, "'9' is not a speed from 1 to 8"},
        {{"replay", "r.jsonl", "--window", "--speed", "0"}, "'0' is not a speed from 1 to 8"},
        {{"replay", "r.jsonl", "--window", "--speed", "1.5"}, "'1.5' is not a speed"},
        {{"replay", "r.jsonl", "--window", "--speed", "x"}, "'x' is not a speed"},
        {{"replay", "r.jsonl", "--window", "--speed", ""}, "is not a speed"},
        {{"replay", "r.jsonl", "--window", "--speed", garbage}, "is not a speed"},
        {{"replay", "r.jsonl", "--window", "--headless"}, "does not take --headless"},
        {{"script", "s.txt", "--window"}, "--window"},
        {{"--scene", "Start"}, "--scene: 'Start' is not a scene to show (Play or Demo)"},
        {{"--scene", garbage}, "--scene"},
    };
    for (const BadCase& b : kBad) {
        Parsed p = Parse(b.args);
        EXPECT_EQ(p.c.exitCode, 2) << Describe(b.args);
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << Describe(b.args) << "\n" << p.err.substr(0, 300);
        // The limit counts the whole text with its newline, so echoed input has to be shortened to
        // fit.
        EXPECT_LE(p.err.size(), 240u) << Describe(b.args) << "\n" << p.err.substr(0, 300);
        EXPECT_NE(p.err.find(b.says), std::string::npos) << Describe(b.args) << "\n" << p.err.substr(0, 300);
        // Leaves out the last byte, the newline. Bytes from 0x80 up fail whether char is signed or
        // not: as negative numbers they miss the lower bound, as positive ones the upper.
        bool printable = std::all_of(p.err.begin(), p.err.end() - 1, [](char c) { return c >= 0x20 && c < 0x7f; });
        EXPECT_TRUE(printable) << Describe(b.args);
    }
}

TEST(CommandLine, ClockZonesAndRepeatedSystemSettings) {
    Parsed p = Parse({"--headless", "--frames", "1", "--clock", "2026-06-01T02:00:00+02:00", "--system-setting",
                      "a=1", "--system-setting", "b=x=y"});
    ASSERT_EQ(p.c.exitCode, -1) << p.err;
    // Two in the morning at +02:00 is midnight UTC; the offset is applied and Format prints the
    // result without a zone.
    EXPECT_EQ(eng::Clock::Format(*p.c.common.clock), "2026-06-01T00:00:00");
    // The name ends at the first equals sign, so "b=x=y" sets b to "x=y". Repeating the option is
    // fine as long as the names differ.
    EXPECT_EQ(p.c.common.systemSettings, (std::map<std::string, std::string>{{"a", "1"}, {"b", "x=y"}}));
}

// The counterpart of the refusals above: the limits themselves belong to the ranges, so 1000000000
// frames pass where 1000000001 do not.
TEST(CommandLine, NumbersAtTheEndsOfTheirRangesAreTaken) {
    EXPECT_EQ(Parse({"--seed", "18446744073709551615"}).c.common.seed, UINT64_MAX);
    // Seed 0 must arrive as a given seed; an absent one would not compare equal to 0.
    EXPECT_EQ(Parse({"--seed", "0"}).c.common.seed, 0u);
    EXPECT_EQ(Parse({"monkey", "--frames", "1000000000"}).c.monkey.frames, 1'000'000'000);
    EXPECT_EQ(Parse({"perf", "--frames", "1"}).c.perf.frames, 1);
    EXPECT_EQ(Parse({"bot", "--games", "1000000"}).c.bot.games, 1'000'000);
    EXPECT_EQ(Parse({"--headless", "--frames", "1000000000"}).c.frames, 1'000'000'000);
}

// Without --window the speed stays 1. "--speed 8 --window" shows that the need for --window is
// judged on the whole line and not on the order, and "3x" is taken as 3.
TEST(CommandLine, AWatchedReplayTakesItsSpeed) {
    struct {
        std::vector<std::string> args;
        bool window;
        int speed;
    } cases[] = {
        {{"replay", "r.jsonl"}, false, 1},
        {{"replay", "r.jsonl", "--window"}, true, 1},
        {{"replay", "r.jsonl", "--window", "--speed", "1"}, true, 1},
        {{"replay", "r.jsonl", "--speed", "8", "--window"}, true, 8},
        {{"--mute", "replay", "r.jsonl", "--window", "--speed", "3x"}, true, 3},
    };
    for (auto& c : cases) {
        Parsed p = Parse(c.args);
        EXPECT_EQ(p.c.exitCode, -1) << Describe(c.args) << "\n" << p.err;
        EXPECT_EQ(p.c.watch.window, c.window) << Describe(c.args);
        EXPECT_EQ(p.c.watch.speed, c.speed) << Describe(c.args);
    }
}

// What a script file holds can be as long or as unprintable as an argument, so its error line is
// held to similar limits, here 420 bytes.
TEST(CommandLine, AScriptsErrorLineIsShortAndPrintable) {
    enginetest::TempFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.Path("bad.txt");
    const std::string words[] = {
        "\x1b]0;owned\x07" + std::string(1'000'000, 'z'),  // an unknown command
        "seed " + std::string(100'000, '9'),
        "key \x01\x02\x7f\xfe",
    };
    for (const std::string& w : words) {
        std::ofstream(path, std::ios::binary) << "prefs IsTutorial 100\n" << w << "\n";
        // Filled in by hand, since only the command and its file matter here and parsing is not
        // under test.
        CommandLine c;
        c.command = "script";
        c.file = path;
        std::ostringstream out, err;
        EXPECT_EQ(tools::RunCommand(c, out, err), 2) << w.substr(0, 20);
        std::string e = err.str();
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e.substr(0, 200);
        EXPECT_LE(e.size(), 420u) << e.substr(0, 200);
        // Finding the text at position 0 means the message starts with it.
        EXPECT_EQ(e.rfind("line 2: ", 0), 0u) << e.substr(0, 200);
        EXPECT_TRUE(std::all_of(e.begin(), e.end() - 1, [](char ch) { return ch >= 0x20 && ch < 0x7f; })) << e.substr(0, 200);
    }
}

// Exit code 0, unlike -1, tells the caller that nothing is left to run; the text goes to out and
// err stays empty.
TEST(CommandLine, HelpAndVersionEndWithZeroOnStdout) {
    for (const char* arg : {"--help", "--version"}) {
        Parsed p = Parse({arg});
        EXPECT_EQ(p.c.exitCode, 0) << arg;
        EXPECT_NE(p.out, "") << arg;
        EXPECT_EQ(p.err, "") << arg;
    }
}

}  // namespace
