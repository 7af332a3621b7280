#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Event.h"

namespace sdk::facebook {

// Stand-in for the social SDK's start and app-event logging. Starting is asynchronous: the
// completion runs on the main thread at the end of a later frame, as the SDK calls back.
// Nothing leaves the machine: each logged event and each activation becomes one JSON line of
// sdk/facebook.jsonl:
//   {"call":"logAppEvent","name":N,"valueToSum":V or null,"params":{...}}
//   {"call":"activateApp"}
// State is process-wide, as the SDK's is; Reset forgets it (tests, a fresh run).
class FacebookSdk {
public:
    static constexpr const char* kRecordFile = "sdk/facebook.jsonl";

    struct Settings {
        int initFrames = 2;              // frames between Init and its completion
        bool autoLogAppEvents = false;   // the SDK logs launches itself; the backend then does not
    };
    static Settings& settings();

    using Value = std::variant<std::string, int64_t, double>;
    using Parameters = std::map<std::string, Value>;

    static bool IsInitialized();
    // Starts the SDK; `done` runs once it is up. A second call while starting replaces the
    // completion; once up, `done` runs at the end of the next frame.
    static void Init(std::function<void()> done);
    static void ActivateApp();
    // Ignored (false) while not initialised, as the SDK drops such calls.
    static bool LogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt,
                            const Parameters* parameters = nullptr);

    static void Reset();
};

}  // namespace sdk::facebook
