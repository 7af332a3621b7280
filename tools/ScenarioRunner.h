#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tools/CommandLine.h"
#include "tools/ScriptParser.h"

namespace tools {

struct ScriptOptions {
    std::string dataDir;  // empty: a fresh temporary folder
    // Records the run's input for `marrowfen replay`. Only commands that act through input can
    // be recorded; `seed` and `prefs` only before the game starts.
    std::string recordPath;
    // Frames the script's commands may advance in all (loading the game not counted); 0: no
    // limit. Lets the fuzz harness run any script quickly.
    long long frameBudget = 0;
    // The headless screen the game runs on (450x800 when not given).
    std::optional<WindowSize> windowSize;
    // Once the script has run (its expects held or not), draws the last frame as the player
    // sees it; false when the picture could not be written. The tools draw no pictures of their
    // own, so the executable hands this in.
    std::function<bool()> saveScreenshot;
};

// One parsed line of a scenario script.
using ScriptCommand = script::Command;

// How a run ended; ExitCode gives the command line's answer.
enum class ScriptStatus {
    Passed,            // every expect held (exit 0)
    ExpectFailed,      // "line N: expected ..., got ..." (exit 1)
    NotSettled,        // the board did not wait for input within 120 s of game time (exit 1)
    FrameBudgetSpent,  // ScriptOptions::frameBudget ran out (exit 1)
    BadScript,         // the text was refused before anything ran (exit 2)
    BadCommand,        // a well-formed command that cannot do what it asks here: no such button,
                       // no such state field, not recordable (exit 2)
    CannotRun,         // the data folder, the recording or the game itself could not be set up (exit 2)
    DataFolderUnusable,  // the data folder cannot be used or another marrowfen holds it (exit 1)
};
int ExitCode(ScriptStatus status);

struct ScriptOutcome {
    ScriptStatus status = ScriptStatus::Passed;
    std::string message;  // "line N: ..."; empty when passed
};

// Reads and checks a whole script before anything runs; false with "line N: ..." in `error`.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

// Runs a scenario script against the real game, headless; what it prints goes to `out`.
ScriptOutcome RunScriptOutcome(const std::string& text, const ScriptOptions& options, std::ostream& out);

// The same with the exit code, the failure line on `err`. Exit codes: 0 every expect held,
// 1 an expect failed or the board did not settle, 2 the script itself is wrong.
int RunScript(const std::string& path, const ScriptOptions& options, std::ostream& out, std::ostream& err);
int RunScriptText(const std::string& text, const ScriptOptions& options, std::ostream& out, std::ostream& err);

// What `print board`, `print state` or `print hash` shows of the game running now, for hosts
// that run it themselves (the browser page); `sounds` stands for those of the last command.
std::string PrintedText(const std::string& what, const std::vector<std::string>& sounds);

}  // namespace tools
