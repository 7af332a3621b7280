#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace sdk::firebase {

// The analytics service's own event and parameter names. The real service defines their text;
// this stand-in uses the spelling the service documents.
namespace names {
inline constexpr const char* EventAppOpen = "app_open";
inline constexpr const char* EventLogin = "login";
inline constexpr const char* EventTutorialBegin = "tutorial_begin";
inline constexpr const char* EventTutorialComplete = "tutorial_complete";
inline constexpr const char* EventLevelUp = "level_up";
inline constexpr const char* EventLevelStart = "level_start";
inline constexpr const char* EventLevelEnd = "level_end";
inline constexpr const char* EventPostScore = "post_score";
inline constexpr const char* EventUnlockAchievement = "unlock_achievement";
inline constexpr const char* EventEarnVirtualCurrency = "earn_virtual_currency";
inline constexpr const char* EventSpendVirtualCurrency = "spend_virtual_currency";
inline constexpr const char* EventSignUp = "sign_up";
inline constexpr const char* EventShare = "share";
inline constexpr const char* ParameterValue = "value";
inline constexpr const char* ParameterLevel = "level";
inline constexpr const char* ParameterLevelName = "level_name";
inline constexpr const char* ParameterSuccess = "success";
inline constexpr const char* ParameterAchievementId = "achievement_id";
inline constexpr const char* ParameterVirtualCurrencyName = "virtual_currency_name";
inline constexpr const char* ParameterItemId = "item_id";
inline constexpr const char* ParameterItemCategory = "item_category";
inline constexpr const char* ParameterContentType = "content_type";
}  // namespace names

struct Parameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

// Stand-in for the analytics part of the mobile backend SDK. Nothing leaves the machine: each
// call becomes one JSON line of sdk/firebase_analytics.jsonl. Main thread only.
//   {"call":"logEvent","name":N,"params":{...}} {"call":"setUserProperty","name":N,"value":V}
//   {"call":"setSessionTimeout","ms":M}
class FirebaseAnalytics {
public:
    static constexpr const char* kRecordFile = "sdk/firebase_analytics.jsonl";

    static void SetSessionTimeoutDuration(int64_t milliseconds);
    // Throws std::invalid_argument for a name the service would refuse (empty, longer than 40,
    // or anything but letters, digits and '_'), as the real one reports a bad call.
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters = {});
    static void SetUserProperty(const std::string& name, const std::string& value);
};

}  // namespace sdk::firebase
