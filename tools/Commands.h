#pragma once
#include <CLI/CLI.hpp>

namespace tools {

// Adds the sub-commands (script, bot, monkey, record, replay, perf) to the command line.
// Each sets `chosen` to a function that runs it and returns the process exit code.
void AddCommands(CLI::App& app, std::function<int()>& chosen);

}  // namespace tools
