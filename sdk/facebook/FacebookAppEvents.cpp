/*
 * Simulates a start that completes a few frames later, then writes app events as JSON lines. Init
 * subscribes to the end of each frame and counts down; only when the count runs out do ActivateApp
 * and LogAppEvent begin to write. All of them share one process-wide state.
 */
#include "sdk/facebook/FacebookAppEvents.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/storage/DataFolder.h"

namespace sdk::facebook {

namespace {
using Json = nlohmann::ordered_json;

struct State {
    FacebookSdk::Settings settings;
    bool initialized = false;
    int framesLeft = 0;
    std::function<void()> pending;
    eng::Subscription frameSub;
};
State& S() {
    static State s;
    return s;
}

void Write(const Json& line) {
    eng::DataFolder::Append(FacebookSdk::kRecordFile, line.dump(-1, ' ', false, Json::error_handler_t::replace));
}
}  // namespace

FacebookSdk::Settings& FacebookSdk::settings() { return S().settings; }

bool FacebookSdk::IsInitialized() { return S().initialized; }

void FacebookSdk::Init(std::function<void()> done) {
    State& s = S();
    s.pending = std::move(done);
    // A call during the countdown replaces the waiting callback but does not restart the count.
    if (s.frameSub.Active()) return;
    // Once initialised, a repeated Init still answers at a frame's end, not inside the call.
    s.framesLeft = s.initialized ? 1 : s.settings.initFrames;
    s.frameSub = eng::Engine::frameEnd().Subscribe([] {
        State& st = S();
        if (--st.framesLeft > 0) return;
        st.initialized = true;
        // Moved out and unsubscribed before the call, so the callback may itself call Init.
        std::function<void()> cb = std::move(st.pending);
        st.pending = nullptr;
        st.frameSub.Reset();  // the event tolerates removal while it is raised
        if (cb) cb();
    });
}

void FacebookSdk::ActivateApp() {
    if (!S().initialized) return;
    Write({{"call", "activateApp"}});
}

bool FacebookSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum, const Parameters* parameters) {
    if (!S().initialized) return false;
    Json params = Json::object();
    if (parameters)
        for (const auto& [key, value] : *parameters) std::visit([&, &k = key](const auto& v) { params[k] = v; }, value);
    // A missing sum is written as null, which keeps it distinct from 0.
    Json value = valueToSum ? Json(double(*valueToSum)) : Json(nullptr);
    Write({{"call", "logAppEvent"}, {"name", name}, {"valueToSum", value}, {"params", params}});
    return true;
}

void FacebookSdk::Reset() {
    State& s = S();
    s.frameSub.Reset();
    s = State{};
}

}  // namespace sdk::facebook
