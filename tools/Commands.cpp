/*
 * Turns the program's arguments into a CommandLine and runs the tool command it names.
 * ParseCommandLine lets CLI11 collect most values as plain text, then refuses combinations a
 * command cannot use, checks each value and copies the common ones into the options of the single
 * commands. The first refusal writes one line, sets exit code 2 and ends the parsing. RunCommand
 * afterwards picks the tool by name and relies on those checks, so a new option needs its rule in
 * the first half and its copy at the end.
 */
#include "tools/Commands.h"

#include <algorithm>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <ostream>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/platform/Platform.h"
#include "engine/core/Clock.h"
#include "engine/storage/DataFolder.h"
#include "game/daily/DailyDate.h"
#include "game/rows/Leveling.h"
#include "sdk/firebase/FirebaseMessagingStandIn.h"
#include "tools/CommandLine.h"
#include "tools/DailyVerify.h"
#include "tools/InputFile.h"
#include "tools/Replay.h"
#include "tools/Stop.h"

namespace tools {
namespace {

// The common options a command cannot use, and why; every other one it honours (the tools
// always run headless and silent, so --headless and --mute hold for them as they are).
struct Refusal {
    // Compared with the sub-command's registered name, so both must be spelled alike.
    const char* command;
    // Written with its dashes, exactly as in the `given` list of ParseCommandLine; a row whose
    // option is missing there would have no effect.
    const char* option;
    // Ends the sentence "COMMAND does not take OPTION: ...", so it reads as a reason without a
    // full stop.
    const char* why;
};
// Searched from the top, and the first row that matches a given option supplies the message. With
// several unusable options the table's order decides which is named, not the order on the command
// line.
constexpr Refusal kRefusals[] = {
    {"script", "--seed", "a script sets its seed with `seed N`"},
    {"script", "--frames", "a script runs the frames it names"},
    {"bot", "--frames", "it plays whole games; use --games"},
    {"bot", "--screenshot", "the tools draw no picture"},
    {"monkey", "--screenshot", "the tools draw no picture"},
    {"perf", "--data-dir", "it times the game in a fresh temporary folder"},
    {"perf", "--screenshot", "the tools draw no picture"},
    {"replay", "--data-dir", "a recording carries its own prefs"},
    {"replay", "--seed", "a recording carries its own seed"},
    {"replay", "--frames", "a recording ends at its own frame"},
    {"replay", "--screenshot", "the tools draw no picture"},
    {"record", "--headless", "recording needs the window"},
    {"record", "--clock", "the window reads the system clock"},
    {"replay", "--clock", "a recording starts at the time it was made"},
    {"replay", "--set", "a recording replays the default rows"},
    {"record", "--set", "a recording replays the default rows"},
    {"bot", "--window-size", "it draws nothing"},
    {"monkey", "--window-size", "it plays at 450x800"},
    {"perf", "--window-size", "it times the default 450x800"},
    {"replay", "--window-size", "a recording carries its own window size"},
    {"replay", "--remote-config", "a recording replays the default rows"},
    {"record", "--remote-config", "a recording replays the default rows"},
    {"replay", "--push-message", "a recording carries its own run"},
    {"balance", "--data-dir", "it plays on the board rules alone and stores nothing"},
    {"balance", "--frames", "it plays whole games; use --games"},
    {"balance", "--screenshot", "it draws no picture"},
    {"balance", "--window-size", "it draws nothing"},
    {"balance", "--clock", "the board rules read no clock"},
    {"balance", "--system-setting", "the board rules read no system setting"},
    {"balance", "--remote-config", "it plays the rows its own --set gives"},
    {"balance", "--push-message", "it plays on the board rules alone"},
    {"script", "--scene", "a script plays the game"},
    {"bot", "--scene", "it plays the game"},
    {"balance", "--scene", "it plays on the board rules alone"},
    {"monkey", "--scene", "it plays the game"},
    {"race", "--data-dir", "each case plays in a fresh temporary folder"},
    {"race", "--seed", "its stretches play fixed boards"},
    {"race", "--frames", "use --frame and --every"},
    {"race", "--screenshot", "the tools draw no picture"},
    {"race", "--window-size", "it plays at 450x800"},
    {"race", "--scene", "it plays the game"},
    {"race", "--clock", "its stretches start at the fixed clock"},
    {"race", "--set", "its stretches play the default rows"},
    {"race", "--remote-config", "its stretches play the default rows"},
    {"race", "--push-message", "its stretches play the game alone"},
    {"race", "--system-setting", "its stretches play the default settings"},
    {"perf", "--scene", "it times the game"},
    {"replay", "--scene", "a recording plays the game"},
    {"record", "--scene", "a recording plays the game"},
    {"daily", "--data-dir", "it replays in a fresh temporary folder"},
    {"daily", "--seed", "a daily game's seed comes from its day"},
    {"daily", "--frames", "a recording ends at its own frame"},
    {"daily", "--screenshot", "the tools draw no picture"},
    {"daily", "--clock", "a daily game's day sets the clock"},
    {"daily", "--set", "the daily game plays the default rows"},
    {"daily", "--window-size", "a recording carries its own screen"},
    {"daily", "--remote-config", "the daily game plays the default rows"},
    {"daily", "--push-message", "a recording carries its own run"},
    {"daily", "--scene", "a recording plays the game"},
};

// The scenes `--scene` may lead to once the services are up.
constexpr const char* kScenes[] = {"Play", "Demo"};

// Long enough for an expect's wanted and actual values, short enough for a terminal.
constexpr size_t kMaxScriptErrorBytes = 400;

// Separates the names with ", " for the help texts; an empty list gives an empty string.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// A parser message as one line of bounded length: it may carry the user's input.
std::string OneLine(const std::string& message) { return EscapeInput(message, 120); }

// Passes text on line by line, each escaped and cut to a bounded length: a script's error
// lines quote the script's own words, which may be anything.
class SafeLines : public std::streambuf {
public:
    // Holds a reference to the target stream, which has to outlive this buffer because the
    // destructor may still write to it.
    SafeLines(std::ostream& to, size_t maxBytes) : to_(to), max_(maxBytes) {}
    // A last line that came without a newline would otherwise be lost. It is written with a
    // newline added.
    ~SafeLines() override {
        if (!line_.empty()) Emit();
    }

protected:
    // The buffer sets up no put area, so each single character the stream writes arrives here.
    int overflow(int c) override {
        // Some value other than eof has to come back, since eof would tell the stream that the
        // write failed.
        if (c == traits_type::eof()) return 0;
        if (c == '\n') Emit();
        else if (line_.size() <= max_) line_ += char(c);  // one past the limit marks the cut
        return c;
    }
    // Sends bulk writes through overflow, so that there is one place that splits lines. The cast
    // to unsigned char matters: a byte 0xFF passed as a negative char would look like eof and be
    // dropped.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) overflow(static_cast<unsigned char>(s[i]));
        return n;
    }

private:
    void Emit() {
        // A line made safe already (its quotes of the input escaped) passes as it is, so its
        // escapes are not escaped again.
        bool plain = std::all_of(line_.begin(), line_.end(), [](char c) {
            auto u = static_cast<unsigned char>(c);
            return u >= 0x20 && u < 0x7f;
        });
        // line_ holds at most max_ + 1 bytes. With a limit of 400, a plain line of 400 bytes
        // passes whole, while one of 500 was stored as 401 and comes out as its first 400 bytes
        // and "...". A line with other bytes in it is handed over with that extra byte as well, so
        // that EscapeInput sees there was more to cut.
        to_ << (plain ? (line_.size() > max_ ? line_.substr(0, max_) + "..." : line_) : EscapeInput(line_, max_)) << "\n";
        line_.clear();
    }
    std::ostream& to_;
    // Counted in bytes of the text that comes in, before escapes make it longer.
    size_t max_;
    std::string line_;
};

// Lets a check refuse in one statement, `return refuse(...)`: it writes the line, sets exit code 2
// and returns the command line, which the caller's return then copies. It refers to the caller's
// c, so it must not outlive the call.
struct Refuse {
    std::ostream& err;
    CommandLine& c;
    CommandLine& operator()(const std::string& line) {
        err << "marrowfen: " << line << "\n";
        c.exitCode = 2;
        return c;
    }
};

}  // namespace

// Goes through four stages: declare the options, parse, refuse what does not fit together, then
// convert the texts and hand the common values to the commands. CLI11 keeps references to the
// variables bound here, both locals and fields of c, so they have to live until parse has run. The
// caller has to look at exitCode before using the rest, since a refusal returns a partly filled
// value.
CommandLine ParseCommandLine(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    CommandLine c;
    Refuse refuse{err, c};
    CLI::App cli{"Marrowfen: slide the bars, fill the rows.", "marrowfen"};
    cli.set_version_flag("--version", "marrowfen " + eng::BuildVersion());
    cli.fallthrough();  // common options may follow a sub-command's name
    // No sub-command means the game itself. At most one is allowed, which is why the sub-commands
    // below can share variables such as subSeed, subFrames and c.file.
    cli.require_subcommand(0, 1);
    cli.get_formatter()->column_width(32);  // the longest option with its value name, and a gap

    // Numbers are read as text and checked here, so that a refusal can say the allowed range
    // in plain numbers and quote the input safely.
    std::string dataDir, seed, frames, subSeed, subFrames, games, clock, windowSize;
    std::vector<std::string> systemSettings, gameSettings;
    // The option pointers are kept because count() tells an option left out from one given with an
    // empty value, which the text alone cannot.
    auto* dataDirOption = cli.add_option("--data-dir", dataDir,
                                         "Folder for prefs, saves and logs (default: " + eng::DataFolder::DefaultRoot() + ")")
                              ->type_name("DIR");
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the random source (0 to 18446744073709551615)")->type_name("N");
    cli.add_flag("--mute", c.common.mute, "No sound");
    cli.add_flag("--quiet", c.common.quiet, "Print only warnings and errors");
    auto* clockOption = cli.add_option("--clock", clock,
                                       "Where a headless run's wall clock starts (default 2026-01-01T12:00:00Z)")
                            ->type_name("ISO-8601");
    // A vector option would by default swallow several following words. expected(1) takes one
    // value per use, and TakeAll keeps every use in order.
    auto* systemSettingOption =
        cli.add_option("--system-setting", systemSettings, "Answer a system setting the game asks for (repeatable)")
            ->type_name("NAME=VALUE")
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // The texts are collected here and checked after parsing, because which keys are valid depends
    // on the command.
    auto* setOption = cli.add_option("--set", gameSettings,
                                     "Change a game setting (repeatable): rows_bomb_chance or rows_stone_chance, 0 to 1")
                          ->type_name("KEY=VALUE")
                          ->expected(1)
                          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    auto* remoteConfigOption =
        cli.add_option("--remote-config", c.common.remoteConfig,
                       "Remote configuration: a JSON object of key -> value (default: remote_config.json in the data folder)")
            ->type_name("FILE");
    std::vector<std::string> pushMessages;
    auto* pushOption = cli.add_option("--push-message", pushMessages,
                                      "Deliver a push message once messaging starts (repeatable), e.g. '{\"from\":\"news\"}'")
                           ->type_name("JSON")
                           ->expected(1)
                           ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    auto* headlessOption = cli.add_flag("--headless", c.headless, "Run without a window, at fixed 1/60 s steps");
    auto* framesOption =
        cli.add_option("--frames", frames, "Stop after N frames (1 to " + std::to_string(kMaxFrames) + ")")->type_name("N");
    auto* screenshotOption =
        cli.add_option("--screenshot", c.screenshot, "Write the last frame to this PNG file, then exit")->type_name("FILE");
    // Held apart from c.scene until the name has been found among kScenes.
    std::string scene;
    auto* sceneOption = cli.add_option("--scene", scene,
                                       "The scene once the services are up: Play (the game, the default) or Demo "
                                       "(the showcase of the engine and the framework)")
                            ->type_name("NAME");
    auto* windowSizeOption =
        cli.add_option("--window-size", windowSize,
                       "Window (or headless screen) size, " + std::to_string(kMinWindowWidth) + "x" +
                           std::to_string(kMinWindowHeight) + " to " + std::to_string(kMaxWindowSide) + "x" +
                           std::to_string(kMaxWindowSide) + " (default 450x800)")
            ->type_name("WxH");

    auto* s = cli.add_subcommand("script", "Run a scenario script headless; exit 0 if every expect holds "
                                           "(a fresh temporary data folder unless --data-dir is given)");
    // c.file is bound to the FILE of script, replay and record and to --verify of daily; one run
    // uses one of them.
    auto* scriptFileOption = s->add_option("FILE", c.file, "the script")->required();
    auto* recordOption = s->add_option("--record", c.script.recordPath, "write the run's input to this file, for replay");

    auto* b = cli.add_subcommand("bot", "A greedy player; prints a JSON summary, writes scores.svg and games.csv");
    auto* gamesOption = b->add_option("--games", games, "games to play (1 to " + std::to_string(kMaxGames) + ")")->type_name("N");
    // The sub-command has its own --seed beside the common one, so it shows up in the command's
    // own help. The two are brought together after parsing, where giving both is refused.
    b->add_option("--seed", subSeed, "random seed (0 to 18446744073709551615)")->type_name("N");
    auto* outOption = b->add_option("--out", c.bot.outDir, "folder for scores.svg and games.csv")->type_name("DIR");
    auto* botDailyOption =
        b->add_option("--daily", c.bot.daily, "play the daily game of this day (UTC) once, instead of --games")->type_name("YYYY-MM-DD");
    auto* botRecordOption =
        b->add_option("--record", c.bot.record, "with --daily: write the game's recording of it to this file")->type_name("FILE");

    auto* bal = cli.add_subcommand("balance", "Plays the bot on the board rules alone; prints a JSON summary, "
                                              "writes games.csv, summary.json and plots with --out");
    std::string balanceGames, jobs;
    std::vector<std::string> compare;
    // Has its own text and option pointer, apart from those of bot's --games, because the two fill
    // different options further down.
    auto* balanceGamesOption =
        bal->add_option("--games", balanceGames, "games to play (1 to " + std::to_string(kMaxGames) + ")")->type_name("N");
    bal->add_option("--seed", subSeed, "seed of the first game (0 to 18446744073709551615)")->type_name("N");
    auto* balanceOutOption =
        bal->add_option("--out", c.balance.outDir, "folder for games.csv, summary.json and the SVG plots")->type_name("DIR");
    auto* jobsOption = bal->add_option("--jobs", jobs, "threads (1 to 256; 0: every core)")->type_name("J");
    auto* compareOption =
        bal->add_option("--compare", compare, "compare two summary.json files")->type_name("A.json B.json")->expected(2);

    auto* m = cli.add_subcommand("monkey", "Random input with invariant checks after every frame");
    m->add_option("--frames", subFrames, "frames to run (1 to " + std::to_string(kMaxFrames) + ")")->type_name("N");
    m->add_option("--seed", subSeed, "random seed (0 to 18446744073709551615)")->type_name("N");
    m->add_flag("--liveness", c.monkey.liveness,
                "bursts of random input, each followed by a way back to a playable board within 30 s of game "
                "time, with the screens' invariants too");

    auto* race = cli.add_subcommand("race", "Acts once at every few frames of the game's busiest stretches, then "
                                            "checks a way back to a playable board and the screens' invariants");
    std::string raceFrame, raceEvery, raceSample;
    // The valid names are listed in the help from the race tool's own lists, so the two cannot
    // drift apart. The value itself is checked later by CheckRaceOptions.
    race->add_option("--timeline", c.race.timeline, "one stretch: " + JoinNames(RaceTimelines()))->type_name("NAME");
    race->add_option("--action", c.race.action, "one action: " + JoinNames(RaceActions()))->type_name("NAME");
    auto* raceFrameOption = race->add_option("--frame", raceFrame, "one frame of the stretch (0 to 100000)")->type_name("N");
    auto* raceEveryOption = race->add_option("--every", raceEvery, "every N-th frame (1 to 1000, default 3)")->type_name("N");
    auto* raceSampleOption =
        race->add_option("--sample", raceSample, "every N-th case of the table only (1 to 100000, default 1)")->type_name("N");

    auto* p = cli.add_subcommand("perf", "Headless performance report (one JSON line)");
    p->add_option("--frames", subFrames, "frames of bot play to time (1 to " + std::to_string(kMaxFrames) + ")")
        ->type_name("N");
    p->add_option("--seed", subSeed, "random seed (0 to 18446744073709551615)")->type_name("N");

    auto* r = cli.add_subcommand("replay", "Re-simulate a recording headless and print the final hash");
    auto* replayFileOption = r->add_option("FILE", c.file, "the recording")->required();
    std::string speed;
    auto* windowOption = r->add_flag("--window", c.watch.window,
                                     "Watch it in a window: Space pauses, Right steps one turn, Escape ends");
    auto* speedOption = r->add_option("--speed", speed, "with --window: 1 to 8 times the recorded pace (default 1)")
                            ->type_name("X");

    auto* dly = cli.add_subcommand("daily", "The daily game's recordings: --verify FILE replays one headless and says "
                                            "whether it is a valid daily game of its day");
    // Not marked as required for the parser; a missing --verify is refused further down with a
    // message of its own.
    auto* verifyOption = dly->add_option("--verify", c.file, "the recording (daily/YYYY-MM-DD.jsonl)")->type_name("FILE");

    auto* rec = cli.add_subcommand("record", "Play in a window and record every input, for marrowfen replay");
    auto* recFileOption = rec->add_option("FILE", c.file, "the recording to write")->required();

    // The special cases are caught before ParseError because CLI11 derives them from it: with the
    // general handler first, a request for help would be refused as an error.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Prints the help on `out` and returns the success code, so the caller ends without
        // running anything. The two handlers below do the same for their requests.
        c.exitCode = cli.exit(e, out, err);
        return c;
    } catch (const CLI::CallForAllHelp& e) {
        c.exitCode = cli.exit(e, out, err);
        return c;
    } catch (const CLI::CallForVersion& e) {
        c.exitCode = cli.exit(e, out, err);
        return c;
    } catch (const CLI::ExtrasError&) {
        // Asks the sub-commands too, since the words left over may have been met after a command's
        // name.
        std::vector<std::string> extra = cli.remaining(true);
        if (extra.empty()) return refuse("unexpected arguments (marrowfen --help lists the options)");
        const std::string& first = extra.front();
        // Names the first leftover and counts the others: with a, b and c left over, the line
        // names a and adds "and 2 more".
        std::string more = extra.size() > 1 ? " and " + std::to_string(extra.size() - 1) + " more" : "";
        // A leading dash decides whether the line speaks of an option or an argument.
        bool option = !first.empty() && first[0] == '-';
        return refuse(std::string(option ? "unknown option " : "unexpected argument ") + QuoteInput(first) + more +
                      " (marrowfen --help lists the options)");
    } catch (const CLI::ParseError& e) {
        // The parser's message may repeat what the user typed, so it goes through OneLine before
        // it is printed.
        return refuse(OneLine(e.what()) + " (marrowfen --help lists the options)");
    }

    // Taking the front is enough, as no more than one sub-command can have been parsed.
    CLI::App* sub = cli.get_subcommands().empty() ? nullptr : cli.get_subcommands().front();
    c.command = sub ? sub->get_name() : "";
    // Asks without throwing, because the name may be one this sub-command does not define; that
    // counts as not given, as does having no sub-command.
    auto givenOnSub = [sub](const char* name) {
        const CLI::Option* o = sub ? sub->get_option_no_throw(name) : nullptr;
        return o && o->count() > 0;
    };

    // Given before the command's name or after it, but not both.
    for (const char* name : {"--seed", "--frames"})
        if (givenOnSub(name) && cli.get_option(name)->count() > 0) return refuse(std::string(name) + " is given twice");
    // From here on it makes no difference on which side of the command's name the option stood:
    // the flags cover both places, and the texts below come from the one that was used.
    bool seedGiven = seedOption->count() > 0 || givenOnSub("--seed");
    bool framesGiven = framesOption->count() > 0 || givenOnSub("--frames");
    std::string seedText = givenOnSub("--seed") ? subSeed : seed;
    std::string framesText = givenOnSub("--frames") ? subFrames : frames;

    // What kRefusals can refer to. An option has to be listed here before a row in that table can
    // refuse it.
    const std::pair<const char*, bool> given[] = {
        {"--data-dir", dataDirOption->count() > 0},
        {"--seed", seedGiven},
        {"--frames", framesGiven},
        {"--screenshot", screenshotOption->count() > 0},
        {"--headless", headlessOption->count() > 0},
        {"--clock", clockOption->count() > 0},
        {"--set", setOption->count() > 0},
        {"--window-size", windowSizeOption->count() > 0},
        {"--remote-config", remoteConfigOption->count() > 0},
        {"--push-message", pushOption->count() > 0},
        {"--system-setting", systemSettingOption->count() > 0},
        {"--scene", sceneOption->count() > 0},
    };
    for (const Refusal& no : kRefusals)
        for (auto& [name, was] : given)
            if (was && c.command == no.command && name == std::string_view(no.option))
                return refuse(c.command + " does not take " + name + ": " + no.why);

    // The option exists on replay alone, so no test of the command is needed. ParseSpeed puts the
    // number into the watch options and explains a refusal in `why`.
    if (speedOption->count() > 0) {
        if (windowOption->count() == 0) return refuse("--speed needs --window: the headless replay runs as fast as it can");
        std::string why;
        if (!ParseSpeed(speed, c.watch.speed, why)) return refuse(why);
    }
    // window is set by replay's own flag, while --headless is a common option and may stand
    // anywhere, so the parser does not see the conflict.
    if (c.watch.window && c.headless) return refuse("replay --window does not take --headless: it opens a window");

    // Tested through count(), because an empty dataDir is also what leaving the option out gives,
    // and that has a meaning of its own.
    if (dataDirOption->count() > 0 && dataDir.empty())
        return refuse("--data-dir: the folder name is empty (leave the option out for the default folder)");
    // An empty name would quietly mean the current folder, or no file at all.
    const std::pair<const CLI::Option*, const std::string*> names[] = {
        {screenshotOption, &c.screenshot}, {outOption, &c.bot.outDir}, {balanceOutOption, &c.balance.outDir}, {recordOption, &c.script.recordPath},
        {recFileOption, &c.file}, {scriptFileOption, &c.file}, {replayFileOption, &c.file}, {verifyOption, &c.file},
        {botRecordOption, &c.bot.record}};
    // Looks at the value only where the option was given. That is needed as several entries share
    // c.file and the others stay empty by default.
    for (auto& [option, value] : names)
        if (option->count() > 0 && value->empty()) return refuse(option->get_name() + ": the name is empty");
    // The game in a window is refused here because it has no command name that a row of kRefusals
    // could match. For commands, the table has already spoken.
    if (clockOption->count() > 0) {
        if (c.command.empty() && !c.headless) return refuse("--clock needs --headless: the window reads the system clock");
        c.common.clock = eng::Clock::Parse(clock);
        if (!c.common.clock) return refuse("--clock: " + QuoteInput(clock) + " is not a date and time like 2026-01-01T12:00:00Z");
    }
    (void)systemSettingOption;
    // Splits at the first '=', so a value may itself contain one or be empty: a=b=c gives the name
    // a and the value b=c. A text that starts with '=' has no name and is refused.
    for (const std::string& setting : systemSettings) {
        size_t eq = setting.find('=');
        if (eq == std::string::npos || eq == 0)
            return refuse("--system-setting: " + QuoteInput(setting) + " is not NAME=VALUE");
        std::string name = setting.substr(0, eq);
        // Refused because the map keeps one value per name, and a second one would silently
        // replace the first.
        if (c.common.systemSettings.count(name)) return refuse("--system-setting: " + QuoteInput(name) + " is given twice");
        c.common.systemSettings[name] = setting.substr(eq + 1);
    }
    // One option serves two sets of keys. For balance the text changes the balancing settings
    // directly; for the rest it is checked by Leveling and kept as a key with its typed value, in
    // the order given.
    for (const std::string& setting : gameSettings) {
        size_t eq = setting.find('=');
        if (eq == std::string::npos || eq == 0) return refuse("--set: " + QuoteInput(setting) + " is not KEY=VALUE");
        std::string key = setting.substr(0, eq), text = setting.substr(eq + 1), why;
        if (c.command == "balance") {
            if (!ParseBalanceSetting(key, text, c.balance.settings, why))
                return refuse("--set: " + QuoteInput(key) + " = " + QuoteInput(text) + ": " + why);
            // The text as typed is kept beside the parsed value, so the summary can show what was
            // asked for.
            c.balance.settingLines.push_back(setting);
            continue;
        }
        eng::FieldValue value;
        if (!Leveling::ParseSetting(key, text, value, why))
            return refuse("--set: " + QuoteInput(key) + " = " + QuoteInput(text) + ": " + why);
        c.common.settings.push_back({key, value});
    }
    if (remoteConfigOption->count() > 0 && c.common.remoteConfig.empty()) return refuse("--remote-config: the name is empty");
    // The name has to match exactly, upper and lower case included. Without the option c.scene
    // stays as it was.
    if (sceneOption->count() > 0) {
        if (std::find(std::begin(kScenes), std::end(kScenes), scene) == std::end(kScenes))
            return refuse("--scene: " + QuoteInput(scene) + " is not a scene to show (Play or Demo)");
        c.scene = scene;
    }
    // Each message is checked before anything starts, so a malformed one ends here with a reason
    // and not in the middle of a run. Those accepted keep their order.
    for (const std::string& message : pushMessages) {
        std::string why;
        if (!sdk::firebase::MessagingStandIn::CheckMessage(message, why))
            return refuse("--push-message: " + QuoteInput(message) + ": " + why);
        c.common.pushMessages.push_back(message);
    }
    // Empty when the option was left out, which the commands below receive unchanged.
    c.common.dataDir = dataDir;
    std::string error;
    uint64_t value = 0;
    // The common seed is filled only when one was given, so that otherwise each command's own
    // default stays in force. The whole range of uint64 is allowed, 0 included.
    if (seedGiven) {
        if (!ParseWhole(seedText, "--seed", 0, std::numeric_limits<uint64_t>::max(), value, error)) return refuse(error);
        c.common.seed = value;
    }
    if (framesGiven) {
        if (!ParseWhole(framesText, "--frames", 1, uint64_t(kMaxFrames), value, error)) return refuse(error);
        // kMaxFrames is 1,000,000,000 and a 32-bit int reaches 2,147,483,647, so the cast loses
        // nothing.
        c.frames = int(value);
    }
    // ParseWindowSize checks both sides against the allowed range. The script options get a copy
    // because RunScriptText is given those and not the whole command line.
    if (windowSizeOption->count() > 0) {
        WindowSize size;
        if (!ParseWindowSize(windowSize, size, error)) return refuse(error);
        c.windowSize = size;
        c.script.windowSize = c.windowSize;
    }
    if (c.command == "daily" && verifyOption->count() == 0) return refuse("daily needs --verify FILE (marrowfen --help lists the options)");
    // Without a day the bot plays many games and there is no single recording to write.
    if (botRecordOption->count() > 0 && botDailyOption->count() == 0)
        return refuse("bot --record needs --daily: it records one day's game");
    // The day determines the seed, the clock and the number of games, so options that would set
    // these are refused instead of quietly ignored. The date is checked here to refuse it before a
    // driver is built; RunDailyBot parses it again for its own use.
    if (botDailyOption->count() > 0) {
        if (!DailyDate::Parse(c.bot.daily))
            return refuse("--daily: " + QuoteInput(c.bot.daily) + " is not a day like 2027-01-02 (2000-01-01 to 9999-12-31)");
        if (gamesOption->count() > 0) return refuse("bot --daily does not take --games: it plays the day's one game");
        // seedGiven covers both places, so `--seed 5 bot --daily ...` is refused just like a seed
        // after the command.
        if (seedGiven) return refuse("bot --daily does not take --seed: the day gives the rows");
        if (clockOption->count() > 0) return refuse("bot --daily does not take --clock: the day sets it");
        if (outOption->count() > 0) return refuse("bot --daily does not take --out: it writes no charts of one game");
    }
    // Read when given, so the default number of games in BotOptions holds otherwise. `value` is
    // reused from check to check; ParseWhole overwrites it on success, and a failure returns at
    // once.
    if (gamesOption->count() > 0) {
        if (!ParseWhole(games, "--games", 1, uint64_t(kMaxGames), value, error)) return refuse(error);
        c.bot.games = int(value);
    }

    if (balanceGamesOption->count() > 0) {
        if (!ParseWhole(balanceGames, "--games", 1, uint64_t(kMaxGames), value, error)) return refuse(error);
        c.balance.games = int(value);
    }
    // 0 is allowed and passed on as it is: it asks for every core and is resolved by the balance
    // run.
    if (jobsOption->count() > 0) {
        if (!ParseWhole(jobs, "--jobs", 0, 256, value, error)) return refuse(error);
        c.balance.jobs = int(value);
    }
    // A comparison plays no games, so each option that shapes a run is refused with it. Setting
    // both paths is what makes the run compare instead of play.
    if (compareOption->count() > 0) {
        // The parser already asks for two values, but it accepts empty ones, which are refused
        // here.
        if (compare.size() != 2 || compare[0].empty() || compare[1].empty())
            return refuse("--compare needs two summary files");
        if (balanceGamesOption->count() > 0 || seedGiven || jobsOption->count() > 0 || balanceOutOption->count() > 0 ||
            setOption->count() > 0)
            return refuse("--compare reads two summaries: it takes no --games, --seed, --jobs, --out or --set");
        c.balance.compareA = compare[0];
        c.balance.compareB = compare[1];
    }

    // Frame 0 is a valid choice, so whether a frame was named is decided by count() and not by the
    // number. The same pattern keeps the defaults of --every and --sample.
    if (raceFrameOption->count() > 0) {
        if (!ParseWhole(raceFrame, "--frame", 0, 100000, value, error)) return refuse(error);
        c.race.frame = int(value);
    }
    if (raceEveryOption->count() > 0) {
        if (!ParseWhole(raceEvery, "--every", 1, 1000, value, error)) return refuse(error);
        c.race.every = int(value);
    }
    if (raceSampleOption->count() > 0) {
        if (!ParseWhole(raceSample, "--sample", 1, 100000, value, error)) return refuse(error);
        c.race.sample = int(value);
    }
    // Checks the race options together once the numbers are in place. This runs for all commands,
    // so the untouched defaults of c.race have to pass it as well.
    if (std::string why = CheckRaceOptions(c.race); !why.empty()) return refuse(OneLine(why));

    // outDir has a default of ".", so the path cannot show whether the user chose it. RunCommand
    // needs to know, to decide on a fresh folder.
    c.botOut = outOption->count() > 0;
    // The tools take their own option structs, so the common values are copied across last, when
    // all checks have passed. Commands without a copy here, such as perf and balance, refuse
    // --data-dir through kRefusals.
    c.script.dataDir = c.common.dataDir;
    c.bot.dataDir = c.common.dataDir;
    c.monkey.dataDir = c.common.dataDir;
    // One seed goes to whichever of the four is run; filling the other three has no effect, as one
    // command runs.
    if (c.common.seed) c.bot.seed = c.monkey.seed = c.perf.seed = c.balance.seed = *c.common.seed;
    // Without --frames the defaults of monkey and perf stand.
    if (c.frames) {
        c.monkey.frames = *c.frames;
        c.perf.frames = *c.frames;
    }
    return c;
}

// Expects a command line that was parsed without a refusal. The work runs as a callback inside
// RunStoppable, whose return value becomes the exit code; the references it captures belong to the
// caller and stay valid throughout the call. The window's `record` and the plain game have no
// branch here and would reach the last message.
int RunCommand(const CommandLine& c, std::ostream& out, std::ostream& err) {
    return RunStoppable(
        [&c, &out, &err] {
            if (c.command == "script") {
                std::string text, error;
                if (!ReadInputFile(c.file, text, error)) {
                    err << "line 0: " << error << "\n";
                    return 2;
                }
                // Declared before the stream that uses it, so it is destroyed after that stream.
                // Its destructor then writes a last unfinished line to err.
                SafeLines lines(err, kMaxScriptErrorBytes);
                std::ostream safeErr(&lines);
                return RunScriptText(text, c.script, out, safeErr);
            }
            // Has to come before the general bot branch, which would otherwise play ordinary
            // games. The daily run writes no charts and so needs no output folder.
            if (c.command == "bot" && !c.bot.daily.empty()) return RunDailyBot(c.bot, out, err);
            if (c.command == "bot") {
                // A copy, because the command line is const and the output folder may have to be
                // replaced.
                BotOptions o = c.bot;
                // Never into whatever folder the command was typed in: a folder of its own, named.
                if (!c.botOut) {
                    std::string tmpl = (std::filesystem::temp_directory_path() / "marrowfen-bot-XXXXXX").string();
                    // mkdtemp creates the folder and overwrites the six X in the buffer with the
                    // name it chose, which is why the path is a writable string and not a
                    // temporary.
                    if (!::mkdtemp(tmpl.data())) {
                        err << "bot: cannot make a folder for scores.svg and games.csv; give one with --out DIR\n";
                        return 1;
                    }
                    o.outDir = tmpl;
                    // Goes to err, so that `out` carries nothing but the JSON summary. It tells
                    // the user where to look, as the name is new on each run.
                    err << "bot: scores.svg and games.csv go to " << EscapeInput(tmpl, 200) << " (--out DIR chooses)\n";
                }
                return RunBot(o, out, err);
            }
            // From here on each tool receives options that ParseCommandLine has completed; replay
            // and daily take just the file name.
            if (c.command == "balance") return RunBalance(c.balance, out, err);
            if (c.command == "monkey") return RunMonkey(c.monkey, out, err);
            if (c.command == "race") return RunRace(c.race, out, err);
            if (c.command == "perf") return RunPerf(c.perf, out, err);
            if (c.command == "replay") return RunReplay(c.file, out, err);
            if (c.command == "daily") return RunDailyVerify(c.file, out, err);
            // Uses the same exit code as a refused command line.
            err << "marrowfen: " << QuoteInput(c.command) << " is not a tool command\n";
            return 2;
        },
        err);
}

}  // namespace tools
