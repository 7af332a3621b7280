#pragma once
#include <map>
#include <string>

namespace sdk::appsflyer {

// Stand-in for the attribution SDK. Nothing leaves the machine: the start and each rich event
// become one JSON line of sdk/appsflyer.jsonl. The developer key and the app id are secrets of
// the account and are recorded masked (all but the last four characters).
//   {"call":"start","devKey":"****ab12","appId":"****elfn","debug":B,"customerUserId":U,"callbacks":R}
//   {"call":"sendEvent","name":N,"values":{...}}
// Main thread only; process-wide, as the SDK's state is.
class AppsFlyer {
public:
    static constexpr const char* kRecordFile = "sdk/appsflyer.jsonl";

    static void SetDeveloperKey(const std::string& key);
    static void SetIsDebug(bool debug);
    static void SetCustomerUserId(const std::string& id);
    static void SetAppId(const std::string& appId);
    // Throws std::invalid_argument when the key differs from the one set (or none is set).
    static void StartSDK(const std::string& devKey, const std::string& callbackObjectName);
    static bool started();
    // Ignored (false) before the start.
    static bool SendEvent(const std::string& name, const std::map<std::string, std::string>& values);

    static void Reset();
};

}  // namespace sdk::appsflyer
