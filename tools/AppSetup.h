#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tools {

// The options every run shares, from the main command line or a sub-command's.
struct AppOptions {
    std::string dataDir;  // empty: the default folder
    std::optional<uint64_t> seed;
    bool mute = false;
    bool quiet = false;
};

// The one set the command line fills; sub-commands read it when they run and call SetUp
// themselves (a scenario run, for one, picks a fresh folder when no --data-dir is given).
AppOptions& CommonOptions();

// Adds --data-dir, --seed, --mute and --quiet.
void AddCommonOptions(CLI::App& app, AppOptions& options);

// Start-up shared by the game and the tools: quiet logging, the data folder, the log file
// (development builds), prefs, the random seed and muting. On failure logs one line saying
// why and returns false.
bool SetUp(const AppOptions& options);

// Ends a run while the back end is still alive: writes what must not be lost, destroys every
// object (their OnDestroy may still use the platform), closes the log file.
void ShutDown();

// Calls ShutDown when it goes out of scope; declare it after the back end's objects.
struct ShutDownAtExit {
    ShutDownAtExit() = default;
    ShutDownAtExit(const ShutDownAtExit&) = delete;
    ShutDownAtExit& operator=(const ShutDownAtExit&) = delete;
    ~ShutDownAtExit() { ShutDown(); }
};

}  // namespace tools
