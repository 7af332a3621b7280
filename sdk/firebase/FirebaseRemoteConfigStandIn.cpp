#include "sdk/firebase/FirebaseRemoteConfigStandIn.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/platform/Platform.h"
#include "engine/storage/DataFolder.h"

namespace sdk::firebase {

RemoteConfigStandIn::Settings& RemoteConfigStandIn::StartSettings() {
    static Settings s;
    return s;
}

RemoteConfigStandIn::RemoteConfigStandIn(Settings settings) : settings_(std::move(settings)) {}

// The worker uses this object's members, so it must be joined before they are destroyed; a
// std::thread still joinable at destruction would also end the process.
RemoteConfigStandIn::~RemoteConfigStandIn() { WaitIdle(); }

void RemoteConfigStandIn::WaitIdle() {
    if (worker_.joinable()) worker_.join();
}

void RemoteConfigStandIn::SetValue(const std::string& key, const std::string& value) {
    WaitIdle();  // the worker reads the values unlocked
    settings_.values[key] = value;
}

bool RemoteConfigStandIn::ParseDocument(const std::string& text, std::map<std::string, std::string>& out,
                                        std::string& problem) {
    // Checked before the parser sees it: every value but a string is dumped back to text below.
    if (eng::JsonDepth(text) > eng::kMaxJsonDepth) {
        problem = "the document nests deeper than " + std::to_string(eng::kMaxJsonDepth) + " levels";
        return false;
    }
    nlohmann::json doc;
    if (!eng::ParseJsonInput(text, doc) || !doc.is_object()) {
        problem = "the document is not a JSON object";
        return false;
    }
    for (auto& [key, value] : doc.items()) {
        if (value.is_null()) continue;
        // Numbers keep their written form in the C locale; objects and arrays stay JSON text.
        out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return true;
}

void RemoteConfigStandIn::Fetch(std::function<void(bool ok)> done) {
    // Joins the previous worker, because assigning to a std::thread that is still joinable
    // terminates the program.
    WaitIdle();
    auto fetch = [this, done = std::move(done)] {
        std::map<std::string, std::string> values;
        std::string problem;
        bool ok = true;
        // With no path, ok stays true and the fetch succeeds with just the values from the
        // settings.
        if (!settings_.path.empty()) {
            eng::FileRead read = eng::ReadRegularFile(settings_.path, kMaxDocumentBytes);
            switch (read.status) {
                case eng::FileRead::Status::Ok: ok = ParseDocument(read.text, values, problem); break;
                case eng::FileRead::Status::Missing:  // nothing configured remotely, unless it was asked for
                    if (settings_.required) {
                        problem = "the document does not exist";
                        ok = false;
                    }
                    break;
                case eng::FileRead::Status::TooLarge:
                    problem = "the document is larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
                    ok = false;
                    break;
                case eng::FileRead::Status::NotAFile:
                    problem = std::string("the document is ") + read.kind + ", not a file";
                    ok = false;
                    break;
                case eng::FileRead::Status::Failed:
                    problem = "the document cannot be read";
                    ok = false;
                    break;
            }
        }
        // A bad document brings nothing new: the values active now stay as they are.
        if (ok)
            for (auto& [k, v] : settings_.values) values[k] = v;
        {
            std::lock_guard lock(mutex_);
            if (ok) {
                fetched_ = std::move(values);
                haveFetched_ = true;
            }
            // A successful fetch does not clear an older problem; the text stays until
            // TakeProblems collects it or a later failure replaces it.
            if (!problem.empty()) problems_ = problem;
        }
        // Called after the lock is released, so done may call Activate or GetValue. It must not
        // call Fetch or WaitIdle from the worker, which would then be joining itself.
        if (done) done(ok);
    };
    // Without worker threads the fetch runs inside this call, so done has already run, on the
    // caller's thread, when Fetch returns.
    if (eng::Platform::workerThreads()) worker_ = std::thread(std::move(fetch));
    else fetch();  // as a worker that was done at once: the result is still taken up later
}

bool RemoteConfigStandIn::Activate() {
    std::lock_guard lock(mutex_);
    if (!haveFetched_) return false;
    // Replaces the whole map, so a key absent from the newest fetch reads as empty afterwards.
    // Clearing the flag makes a second Activate return false until another fetch succeeds.
    active_ = fetched_;
    haveFetched_ = false;
    return true;
}

std::string RemoteConfigStandIn::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = active_.find(key);
    return it == active_.end() ? std::string() : it->second;
}

std::string RemoteConfigStandIn::TakeProblems() {
    std::lock_guard lock(mutex_);
    return std::exchange(problems_, {});
}

}  // namespace sdk::firebase
