#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/rows/Leveling.h"

namespace tools {

// The options every run shares, from the main command line or a sub-command's.
struct AppOptions {
    std::string dataDir;  // empty: the default folder
    std::optional<uint64_t> seed;
    bool mute = false;
    bool quiet = false;
    std::optional<int64_t> clock;  // where a headless run's wall clock starts (seconds, UTC)
    std::map<std::string, std::string> systemSettings;  // answers of eng::Platform::ReadSystemSetting
    std::vector<Leveling::Setting> settings;            // --set KEY=VALUE, checked, in order
    std::string remoteConfig;               // --remote-config FILE: the remote values, instead of remote_config.json
    std::vector<std::string> pushMessages;  // --push-message JSON, checked: delivered once messaging starts
};

// Hands the --set values to the game (every row maker created from now on takes them), and the
// remote document and push messages to the service stand-ins.
void ApplySettings(const AppOptions& options);

// The one set the game's run started with (tools::ParseCommandLine reads the command line).
AppOptions& CommonOptions();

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
