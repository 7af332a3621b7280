/*
 * Keeps the attribution settings in one process-wide state and writes the start and later events
 * as JSON lines. The setters only store values, which StartSDK reads once, so they must come
 * before it. SendEvent writes nothing until that start has happened.
 */
#include "sdk/appsflyer/AppsFlyer.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/storage/DataFolder.h"
#include "sdk/ads/AdsNetwork.h"

namespace sdk::appsflyer {

namespace {
using Json = nlohmann::ordered_json;

struct State {
    std::string devKey, appId, customerUserId;
    bool debug = false;
    bool started = false;
};
State& S() {
    static State s;
    return s;
}

void Write(const Json& line) {
    eng::DataFolder::Append(AppsFlyer::kRecordFile, line.dump(-1, ' ', false, Json::error_handler_t::replace));
}
}  // namespace

void AppsFlyer::SetDeveloperKey(const std::string& key) { S().devKey = key; }
void AppsFlyer::SetIsDebug(bool debug) { S().debug = debug; }
void AppsFlyer::SetCustomerUserId(const std::string& id) { S().customerUserId = id; }
void AppsFlyer::SetAppId(const std::string& appId) { S().appId = appId; }

void AppsFlyer::StartSDK(const std::string& devKey, const std::string& callbackObjectName) {
    State& s = S();
    // The key is checked before the repeated start is ignored, so a second start with a wrong key
    // still throws, while one with the right key does nothing.
    if (devKey.empty() || devKey != s.devKey) throw std::invalid_argument("appsflyer: start without its developer key");
    if (s.started) return;
    s.started = true;
    Write({{"call", "start"},
           {"devKey", ads::MaskKey(s.devKey)},
           {"appId", ads::MaskKey(s.appId)},
           {"debug", s.debug},
           {"customerUserId", s.customerUserId},
           {"callbacks", callbackObjectName}});
}

bool AppsFlyer::started() { return S().started; }

bool AppsFlyer::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    if (!S().started) return false;
    Json v = Json::object();
    for (const auto& [key, value] : values) v[key] = value;
    Write({{"call", "sendEvent"}, {"name", name}, {"values", v}});
    return true;
}

// Clears the stored keys as well, so the developer key must be set again before the next start.
void AppsFlyer::Reset() { S() = State{}; }

}  // namespace sdk::appsflyer
