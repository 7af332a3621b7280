#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

struct ScriptOptions {
    std::string dataDir;  // empty: a fresh temporary folder
    // Records the run's input for `marrowfen replay`. Only commands that act through input can
    // be recorded; `seed` and `prefs` only before the game starts.
    std::string recordPath;
};

// One parsed line of a scenario script.
struct ScriptCommand {
    int line = 0;
    std::vector<std::string> words;
};

// Reads and checks a whole script before anything runs; false with "line N: ..." in `error`.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

// Runs a scenario script against the real game, headless. Exit codes: 0 every expect held,
// 1 an expect failed or the board did not settle, 2 the script itself is wrong.
int RunScript(const std::string& path, const ScriptOptions& options, std::ostream& out, std::ostream& err);
int RunScriptText(const std::string& text, const ScriptOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tools
