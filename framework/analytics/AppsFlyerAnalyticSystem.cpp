/*
 * Translates the backend calls into named events whose values are all text and hands them to the
 * attribution SDK. TryToInit has to succeed first: it checks the settings, configures and starts
 * the SDK, then declares the backend ready so that the manager can deliver its queue. After that a
 * call cleans its event name with PrepareEventName, builds a small map with one of the helpers and
 * sends it. Some calls add a second event under a fixed name. The event methods do not test
 * IsInited themselves; they rely on the manager holding calls back until then.
 */
#include "framework/analytics/AppsFlyerAnalyticSystem.h"

#include <cmath>
#include <exception>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "framework/analytics/AnalyticsProperties.h"
#include "sdk/ads/AdsNetwork.h"
#include "sdk/appsflyer/AppsFlyer.h"

namespace Corvane::Analytics {

namespace {
using sdk::appsflyer::AppsFlyer;
using Values = std::map<std::string, std::string>;
std::string P(AnalyticsProperties p) { return std::string(Name(p)); }
void Send(const std::string& name, const Values& values) { AppsFlyer::SendEvent(name, values); }
Values LevelValues(int level, const std::string& levelType) {
    return {{P(AnalyticsProperties::pr_level), std::to_string(level)}, {P(AnalyticsProperties::pr_level_type), levelType}};
}
// The first argument is a share id for the share calls and a request type for the request calls;
// both are reported under the content id property.
Values Placed(const std::string& id, const std::string& placement) {
    return {{P(AnalyticsProperties::pr_content_id), id}, {P(AnalyticsProperties::pr_placement), placement}};
}
Values ResourceValues(const std::string& currency, int amount, const std::string& itemID, const std::string& itemType,
                      const std::string& placement) {
    // The amount goes out with the sign it came with. Adding and removing build the same map, so
    // only the event name tells a gain from a spend.
    return {{"af_quantity", std::to_string(amount)},
            {P(AnalyticsProperties::pr_currency), currency},
            {P(AnalyticsProperties::pr_content_id), itemID},
            {P(AnalyticsProperties::pr_content_type), itemType},
            {P(AnalyticsProperties::pr_placement), placement}};
}
}  // namespace

void AppsFlyerAnalyticSystem::DeclareFields(eng::FieldList& f) {
    f.Add("AppsflyerDevKey", &AppsflyerDevKey);
    f.Add("IosAppNumberID", &IosAppNumberID);
    f.Add("AppId", &AppId);
}

void AppsFlyerAnalyticSystem::Debug(const std::string& line) {
    // A line is dropped while the reference yields no manager, so logging can be called at any
    // stage.
    if (auto* m = analyticsManager.get()) m->LogDebug(line);
}

void AppsFlyerAnalyticSystem::TryToInit() {
    // A call after a successful start does nothing. After a failed check IsInited is still false,
    // so the next call goes through all the steps again.
    if (IsInited) return;
    analyticsManager = ServiceLocator::GetRef<IAnalyticsManager>();
    Debug("AppsFlyerAnalyticSystem init");
    const eng::DeviceInfo& device = eng::Platform::device();
    bool ios = device.platform == eng::PlatformName::IOS;
    // Tested before any SDK call, so a bad configuration never starts the SDK and IsInited stays
    // false. An empty IosAppNumberID stops the start on iOS only; on Android the same settings
    // pass as long as the developer key is there.
    if (AppsflyerDevKey.empty() || (ios && IosAppNumberID.empty())) {
        const char* message = "AppsFlyerAnalyticSystem : appsflyer config error";
        InitErrorEvent.Invoke(this, message);
        eng::Log::Error(message);
        return;
    }
    try {
        IAnalyticsManager* manager = analyticsManager.get();
        // Debug mode follows the tester flag and is off when there is no manager to ask.
        bool debug = manager && manager->IsTesterUser();
        // Key, debug flag, user id and app id are set before StartSDK, so the SDK has them from
        // the moment it starts. Keep new settings above that call.
        AppsFlyer::SetDeveloperKey(AppsflyerDevKey);
        AppsFlyer::SetIsDebug(debug);
        AppsFlyer::SetCustomerUserId(device.uniqueId);
        AppsFlyer::SetAppId(AppId);
        AppsFlyer::StartSDK(AppsflyerDevKey, "AppsFlyerTrackerCallbacks");
        // Readiness is declared as soon as StartSDK returns, without waiting for an answer from
        // the SDK.
        InitComplete();
        // Keys stay masked in the log: all but their last four characters.
        Debug("AppsFlyerAnalyticSystem inited: ios app id " + sdk::ads::MaskKey(IosAppNumberID) + ", app " +
              sdk::ads::MaskKey(AppId) + ", debug " + (debug ? "true" : "false"));
    } catch (const std::exception& e) {
        // An exception from the steps above becomes an error event and does not reach the caller
        // of TryToInit.
        InitErrorEvent.Invoke(this, e.what());
    }
}

void AppsFlyerAnalyticSystem::TutorialStarted(const std::string& eventKey) { Send(PrepareEventName(eventKey), {}); }

void AppsFlyerAnalyticSystem::TutorialCompleted(const std::string& eventKey) {
    Send(PrepareEventName(eventKey), {});
    // The second event has a fixed name that does not depend on eventKey, so it stays the same
    // when the game renames its own events. UserLevelAchieved and SocialSignUp pair their events
    // in the same way.
    Send("af_tutorial_completion", {{"af_success", "true"}});
}

void AppsFlyerAnalyticSystem::UserLevelAchieved(const std::string& eventKey, int level) {
    Send(PrepareEventName(eventKey), {{P(AnalyticsProperties::pr_level), std::to_string(level)}});
    Send("af_level_achieved", {{"af_level", std::to_string(level)}});
}

void AppsFlyerAnalyticSystem::LevelOpened(const std::string& eventKey, int level, const std::string& levelType) {
    Send(PrepareEventName(eventKey), LevelValues(level, levelType));
}
void AppsFlyerAnalyticSystem::LevelStarted(const std::string& eventKey, int level, const std::string& levelType) {
    Send(PrepareEventName(eventKey), LevelValues(level, levelType));
}
void AppsFlyerAnalyticSystem::LevelFailed(const std::string& eventKey, int level, const std::string& levelType,
                                          int score) {
    // A failed level sends the same values as a score, as does a completed one; the event name
    // alone carries the outcome.
    NewScore(eventKey, level, levelType, score);
}
void AppsFlyerAnalyticSystem::LevelCompleted(const std::string& eventKey, int level, const std::string& levelType,
                                             int score) {
    NewScore(eventKey, level, levelType, score);
}
void AppsFlyerAnalyticSystem::NewScore(const std::string& eventKey, int level, const std::string& levelType,
                                       int score) {
    // Starts from the two level values and adds the score. Level 7 with score 1200 gives three
    // entries, with "7" and "1200" as text.
    Values v = LevelValues(level, levelType);
    v[P(AnalyticsProperties::pr_level_score)] = std::to_string(score);
    Send(PrepareEventName(eventKey), v);
}

void AppsFlyerAnalyticSystem::AchievementUnlocked(const std::string& eventKey, const std::string& achievementID) {
    Send(PrepareEventName(eventKey), {{P(AnalyticsProperties::pr_content_id), achievementID}});
    Send("af_level_achieved", {{"af_description", achievementID}});
}

void AppsFlyerAnalyticSystem::ResourceAdd(const std::string& eventKey, const std::string& currency, int amount,
                                          const std::string& itemID, const std::string& itemType,
                                          const std::string& placement) {
    Send(PrepareEventName(eventKey), ResourceValues(currency, amount, itemID, itemType, placement));
}
void AppsFlyerAnalyticSystem::ResourceRemove(const std::string& eventKey, const std::string& currency, int amount,
                                             const std::string& itemID, const std::string& itemType,
                                             const std::string& placement) {
    Send(PrepareEventName(eventKey), ResourceValues(currency, amount, itemID, itemType, placement));
}

void AppsFlyerAnalyticSystem::SocialSignUp(const std::string& eventKey) {
    Send(PrepareEventName(eventKey), {});
    Send("af_login", {});
}

void AppsFlyerAnalyticSystem::ShareCheckout(const std::string& eventKey, const std::string& id,
                                            const std::string& placement) {
    Send(PrepareEventName(eventKey), Placed(id, placement));
}
void AppsFlyerAnalyticSystem::ShareSuccess(const std::string& eventKey, const std::string& id,
                                           const std::string& placement) {
    Send(PrepareEventName(eventKey), Placed(id, placement));
}
void AppsFlyerAnalyticSystem::RequestCheckout(const std::string& eventKey, const std::string& type,
                                              const std::string& placement) {
    Send(PrepareEventName(eventKey), Placed(type, placement));
}
void AppsFlyerAnalyticSystem::RequestSuccess(const std::string& eventKey, const std::string& type,
                                             const std::string& placement) {
    Send(PrepareEventName(eventKey), Placed(type, placement));
}

void AppsFlyerAnalyticSystem::CustomEvent(const std::string& eventKey, float value, AnalyticsParametersPtr parameters) {
    try {
        // SendEvent takes no separate number, so the value travels as an entry of the map and a
        // map is needed even when the caller gave none. With a null map and value 3 the event
        // carries just af_quantity = "3". An af_quantity already in the map is overwritten.
        if (!parameters) parameters = std::make_shared<AnalyticsParameters>();
        // This backend's own copy of the map: no other backend sends the entry. The values are
        // whole numbers (the manager takes a 32-bit integer), so they print without decimals.
        (*parameters)["af_quantity"] = int64_t(std::llround(value));
        Values values;
        // Strings pass unchanged and anything else is read as int64_t, so 12 becomes "12".
        // std::get throws for another alternative, so a type added to the parameters needs its own
        // branch here.
        for (const auto& [key, v] : *parameters)
            values[key] = std::holds_alternative<std::string>(v) ? std::get<std::string>(v)
                                                                 : std::to_string(std::get<int64_t>(v));
        Send(PrepareEventName(eventKey), values);
    } catch (const std::exception& e) {
        eng::Log::Info("AppsFlyerAnalyticSystem Exception");
        eng::Log::Info(e.what());
        // Logged here and then passed on, so the caller still has to deal with the failure.
        throw;
    }
}

void AppsFlyerAnalyticSystem::SetUserStringProperty(const std::string& id, const std::string& value) {
    // User properties end in the debug log and are not sent to the SDK. The override is needed
    // because the base method is pure.
    Debug("AppsFlyerAnalyticSystem.SetUserStringProperty (NOT SUPPORTED) " + id + " " + value);
}

void AppsFlyerAnalyticSystem::SetUserIntProperty(const std::string& id, int value) {
    Debug("AppsFlyerAnalyticSystem.SetUserIntProperty (NOT SUPPORTED) " + id + " " + std::to_string(value));
}

}  // namespace Corvane::Analytics
