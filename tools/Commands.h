#pragma once
#include <functional>

namespace CLI {
class App;
}

namespace tools {

// Adds the sub-commands (script, bot, monkey, record, replay, perf) to the command line.
// Each sets `chosen` to a function that runs it and returns the process exit code.
void AddCommands(CLI::App& app, std::function<int()>& chosen);

}  // namespace tools
