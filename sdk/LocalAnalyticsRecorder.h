#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"

namespace sdk {

// Stand-in for an analytics SDK: it starts asynchronously (ready a few frames after it was
// asked, reported on the main thread) and writes every call it receives as one JSON line to
// "sdk/analytics.jsonl" in the data folder instead of sending it anywhere.
class LocalAnalyticsRecorder {
public:
    struct Settings {
        int initFrames = 2;        // frames between Initialize and the report
        bool failInit = false;     // report an initialisation error instead (tests)
        std::string file = "sdk/analytics.jsonl";
    };

    explicit LocalAnalyticsRecorder(std::string backendName, Settings settings);
    explicit LocalAnalyticsRecorder(std::string backendName) : LocalAnalyticsRecorder(std::move(backendName), Settings{}) {}

    using InitCallback = std::function<void(bool ok, const std::string& message)>;
    // Begins initialising; `done` is called at the end of a later frame. Ignored while an
    // initialisation is already running or after success.
    void Initialize(InitCallback done);
    bool ready() const { return ready_; }

    // Appends {"backend","call","event","value","params"} as one line; false when not ready
    // or the file cannot be written.
    bool Record(std::string_view call, std::string_view event, double value, const nlohmann::json& params);
    int recorded() const { return recorded_; }
    Settings& settings() { return settings_; }

private:
    std::string name_;
    Settings settings_;
    bool ready_ = false;
    int framesLeft_ = 0;
    int recorded_ = 0;
    InitCallback pending_;
    eng::Subscription frameSub_;
};

}  // namespace sdk
