#include "sdk/LocalAnalyticsRecorder.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/storage/DataFolder.h"

namespace sdk {

LocalAnalyticsRecorder::LocalAnalyticsRecorder(std::string backendName, Settings settings)
    : name_(std::move(backendName)), settings_(std::move(settings)) {}

void LocalAnalyticsRecorder::Initialize(InitCallback done) {
    if (ready_ || frameSub_.Active()) return;
    pending_ = std::move(done);
    framesLeft_ = settings_.initFrames;
    frameSub_ = eng::Engine::frameEnd().Subscribe([this] {
        if (--framesLeft_ > 0) return;
        InitCallback cb = std::move(pending_);
        pending_ = nullptr;
        bool ok = !settings_.failInit;
        ready_ = ok;
        frameSub_.Reset();  // safe: the event tolerates removal while it is raised
        if (cb) cb(ok, ok ? std::string() : name_ + ": initialisation failed");
    });
}

bool LocalAnalyticsRecorder::Record(std::string_view call, std::string_view event, double value,
                                    const nlohmann::json& params) {
    if (!ready_) return false;
    nlohmann::json line = {{"backend", name_}, {"call", call}, {"event", event}, {"value", value}, {"params", params}};
    // Text from callers is not trusted to be valid UTF-8; a bad byte must not lose the line.
    bool ok = eng::DataFolder::Append(settings_.file, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (ok) ++recorded_;
    return ok;
}

}  // namespace sdk
