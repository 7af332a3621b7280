#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "tools/AppSetup.h"
#include "tools/CommandLine.h"
#include "tools/Balance.h"
#include "tools/Bot.h"
#include "tools/Monkey.h"
#include "tools/Perf.h"
#include "tools/Race.h"
#include "tools/Replay.h"
#include "tools/ScenarioRunner.h"

namespace tools {

// The whole command line, parsed and checked: every option a command is given is either used
// by it or refused.
struct CommandLine {
    int exitCode = -1;    // 0 or more: end now with this code (help, version, a refused option)
    std::string command;  // empty: the game; else script, bot, monkey, race, perf, replay or record
    AppOptions common;
    // The game's own run (no command, or record).
    bool headless = false;
    std::optional<int> frames;
    std::string screenshot;
    std::optional<WindowSize> windowSize;
    std::string file;  // the FILE of script, replay and record
    std::string scene;  // --scene: what the start scene leads to (empty: the game)
    // What the tool commands run with.
    ScriptOptions script;
    BotOptions bot;
    bool botOut = false;  // --out was given; else the files go to a fresh temporary folder
    BalanceOptions balance;
    MonkeyOptions monkey;
    PerfOptions perf;
    RaceOptions race;
    WatchOptions watch;  // replay --window: the app opens the window, not RunCommand
};

// Help and the version go to `out`; a refusal is one line on `err` and exit code 2.
CommandLine ParseCommandLine(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

// Runs one of the tool commands (script, bot, balance, monkey, race, perf, replay), with the stop signals
// caught; returns the exit code.
int RunCommand(const CommandLine& c, std::ostream& out, std::ostream& err);

}  // namespace tools
