/*
 * Sends each game event to the analytics SDK under the key it is given, passed through
 * PrepareEventName, and for many events adds a second one with the service's standard name.
 * TryToInit does nothing until the dependency check passes; then it binds the manager for debug
 * lines, sets the session timeout, logs the opening events and reports the outcome through
 * InitCompletedEvent or InitErrorEvent. The pause handler is hooked up separately in Awake and
 * does not depend on that startup having run. The event methods check no readiness themselves, so
 * the calling side decides when they may run.
 */
#include "framework/analytics/FirebaseAnalyticSystem.h"

#include <exception>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "framework/analytics/AnalyticsProperties.h"
#include "framework/remote/FirebaseDependencies.h"
#include "sdk/firebase/FirebaseAnalytics.h"

namespace Corvane::Analytics {

namespace {
namespace fb = sdk::firebase;
namespace n = sdk::firebase::names;
using Params = std::vector<fb::Parameter>;

std::string P(AnalyticsProperties p) { return std::string(Name(p)); }
// Every event of this backend leaves through here; the default gives an event without parameters.
void Log(const std::string& name, const Params& params = {}) { fb::FirebaseAnalytics::LogEvent(name, params); }
// The variant has two alternatives, so whatever is not a string is read as an integer: 42 becomes
// "42".
std::string Text(const AnalyticsValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return std::to_string(std::get<int64_t>(v));
}
}  // namespace

// The reference stays empty until TryToInit binds it; a line sent before that, or when the service
// is not there, is dropped silently.
void FirebaseAnalyticSystem::Debug(const std::string& line) {
    if (auto* m = analyticsManager.get()) m->LogDebug(line);
}

void FirebaseAnalyticSystem::Awake() {
    // The callback captures this, so the subscription is held in a member: it must not outlive the
    // object.
    pauseSub_ = eng::Engine::applicationPause().Subscribe([this](bool paused) { OnApplicationPause(paused); });
}

// Leaving early fires neither event, so to the caller "not available yet" differs from success and
// from failure.
void FirebaseAnalyticSystem::TryToInit() {
    if (!FirebaseSDK::FirebaseDependencies::Available()) return;  // the manager retries
    // Bound before the first Debug call, which would otherwise have nowhere to write.
    analyticsManager = ServiceLocator::GetRef<IAnalyticsManager>();
    Debug("FirebaseAnalyticSystem init");
    try {
        // Set ahead of the first events, so that they are logged with the chosen timeout already
        // in place; 180000 ms is three minutes.
        fb::FirebaseAnalytics::SetSessionTimeoutDuration(sessionTimeoutDurationMS);
        Log(n::EventAppOpen);
        Log(n::EventLogin);
        Debug("FirebaseAnalyticSystem InitComplete");
        InitCompletedEvent.Invoke(this);
    } catch (const std::exception& e) {
        // A failure is passed on as an event with its text rather than thrown, so TryToInit's
        // caller sees no std::exception from the SDK calls.
        InitErrorEvent.Invoke(this, e.what());
    }
}

void FirebaseAnalyticSystem::OnApplicationPause(bool paused) {
    // Only the return to the foreground counts. Availability is asked again here because this
    // callback can arrive before TryToInit has got past its own check.
    if (paused || !FirebaseSDK::FirebaseDependencies::Available()) return;
    try {
        Log(n::EventAppOpen);
    } catch (const std::exception& e) {
        // Logged and swallowed, since this runs inside the engine's pause notification and a
        // missed app open should not disturb it.
        eng::Log::Error(std::string("FirebaseAnalyticSystem: ") + e.what());
    }
}

void FirebaseAnalyticSystem::TutorialStarted(const std::string& eventKey) {
    Log(PrepareEventName(eventKey));
    Log(n::EventTutorialBegin);
}

void FirebaseAnalyticSystem::TutorialCompleted(const std::string& eventKey) {
    Log(PrepareEventName(eventKey));
    Log(n::EventTutorialComplete);
}

// The same number goes out under two parameter names: level 7 is the value of the framework's
// event and the level of the standard one.
void FirebaseAnalyticSystem::UserLevelAchieved(const std::string& eventKey, int level) {
    Log(PrepareEventName(eventKey), {{n::ParameterValue, int64_t(level)}});
    Log(n::EventLevelUp, {{n::ParameterLevel, int64_t(level)}});
}

// Logs one event only, with no standard counterpart; LevelStarted relies on that to reuse it for
// its own first event.
void FirebaseAnalyticSystem::LevelOpened(const std::string& eventKey, int level, const std::string& levelType) {
    Log(PrepareEventName(eventKey),
        {{P(AnalyticsProperties::pr_level), int64_t(level)}, {P(AnalyticsProperties::pr_level_type), levelType}});
}

void FirebaseAnalyticSystem::LevelStarted(const std::string& eventKey, int level, const std::string& levelType) {
    LevelOpened(eventKey, level, levelType);
    // The level name parameter carries the level number as an integer, as in Level below, so start
    // and end events can be matched by the same value.
    Log(n::EventLevelStart, {{n::ParameterLevelName, int64_t(level)}});
}

// Shared body of LevelFailed and LevelCompleted. The result reaches the standard event as the text
// "true" or "false"; the framework's event carries no result, so there only eventKey tells the two
// apart. The score goes with the framework's event alone.
void FirebaseAnalyticSystem::Level(const std::string& eventKey, int level, const std::string& levelType, int score,
                                   const char* success) {
    Log(PrepareEventName(eventKey), {{P(AnalyticsProperties::pr_level), int64_t(level)},
                                     {P(AnalyticsProperties::pr_level_type), levelType},
                                     {P(AnalyticsProperties::pr_level_score), int64_t(score)}});
    Log(n::EventLevelEnd, {{n::ParameterLevelName, int64_t(level)}, {n::ParameterSuccess, std::string(success)}});
}

void FirebaseAnalyticSystem::LevelFailed(const std::string& eventKey, int level, const std::string& levelType,
                                         int score) {
    Level(eventKey, level, levelType, score, "false");
}

void FirebaseAnalyticSystem::LevelCompleted(const std::string& eventKey, int level, const std::string& levelType,
                                            int score) {
    Level(eventKey, level, levelType, score, "true");
}

void FirebaseAnalyticSystem::NewScore(const std::string& eventKey, int level, const std::string& levelType, int score) {
    // One list serves both events, so here the standard event carries the pr_ names as well,
    // unlike the level events above.
    Params params = {{P(AnalyticsProperties::pr_level), int64_t(level)},
                     {P(AnalyticsProperties::pr_level_type), levelType},
                     {P(AnalyticsProperties::pr_level_score), int64_t(score)}};
    Log(PrepareEventName(eventKey), params);
    Log(n::EventPostScore, params);
}

void FirebaseAnalyticSystem::AchievementUnlocked(const std::string& eventKey, const std::string& achievementID) {
    Log(PrepareEventName(eventKey), {{P(AnalyticsProperties::pr_content_id), achievementID}});
    Log(n::EventUnlockAchievement, {{n::ParameterAchievementId, achievementID}});
}

// Shared body of ResourceAdd and ResourceRemove. The amount is passed on unchanged and with its
// sign, so the direction shows only in the event names: spending 50 sends 50, not -50. Placement
// goes with the framework's event only.
void FirebaseAnalyticSystem::Resource(const std::string& eventKey, const char* standardEvent,
                                      const std::string& currency, int amount, const std::string& itemID,
                                      const std::string& itemType, const std::string& placement) {
    Log(PrepareEventName(eventKey), {{P(AnalyticsProperties::pr_currency), currency},
                                     {n::ParameterValue, int64_t(amount)},
                                     {P(AnalyticsProperties::pr_content_id), itemID},
                                     {P(AnalyticsProperties::pr_content_type), itemType},
                                     {P(AnalyticsProperties::pr_placement), placement}});
    Log(standardEvent, {{n::ParameterVirtualCurrencyName, currency},
                        {n::ParameterValue, int64_t(amount)},
                        {n::ParameterItemId, itemID},
                        {n::ParameterItemCategory, itemType}});
}

void FirebaseAnalyticSystem::ResourceAdd(const std::string& eventKey, const std::string& currency, int amount,
                                         const std::string& itemID, const std::string& itemType,
                                         const std::string& placement) {
    Resource(eventKey, n::EventEarnVirtualCurrency, currency, amount, itemID, itemType, placement);
}

void FirebaseAnalyticSystem::ResourceRemove(const std::string& eventKey, const std::string& currency, int amount,
                                            const std::string& itemID, const std::string& itemType,
                                            const std::string& placement) {
    Resource(eventKey, n::EventSpendVirtualCurrency, currency, amount, itemID, itemType, placement);
}

void FirebaseAnalyticSystem::SocialSignUp(const std::string& eventKey) {
    Log(PrepareEventName(eventKey));
    Log(n::EventSignUp);
}

// Also the common body for the two request methods and the first half of ShareSuccess. Those calls
// produce the same parameters and differ only in eventKey; a change to the parameters here reaches
// all four.
void FirebaseAnalyticSystem::ShareCheckout(const std::string& eventKey, const std::string& id,
                                           const std::string& placement) {
    Log(PrepareEventName(eventKey),
        {{P(AnalyticsProperties::pr_content_id), id}, {P(AnalyticsProperties::pr_placement), placement}});
}
void FirebaseAnalyticSystem::RequestCheckout(const std::string& eventKey, const std::string& type,
                                             const std::string& placement) {
    // The request type travels as the content id.
    ShareCheckout(eventKey, type, placement);
}
void FirebaseAnalyticSystem::RequestSuccess(const std::string& eventKey, const std::string& type,
                                            const std::string& placement) {
    ShareCheckout(eventKey, type, placement);
}
void FirebaseAnalyticSystem::ShareSuccess(const std::string& eventKey, const std::string& id,
                                          const std::string& placement) {
    ShareCheckout(eventKey, id, placement);
    // The standard share event has the placement in its content type parameter and the shared id
    // in its item id.
    Log(n::EventShare, {{n::ParameterContentType, placement}, {n::ParameterItemId, id}});
}

void FirebaseAnalyticSystem::CustomEvent(const std::string& eventKey, float value, AnalyticsParametersPtr parameters) {
    try {
        std::string name = PrepareEventName(eventKey);
        // A call without parameters still needs a map to hold the value, so it gets a one-entry
        // map.
        if (!parameters) parameters = std::make_shared<AnalyticsParameters>();
        // This backend's own copy of the map: no other backend sends the entry.
        (*parameters)[n::ParameterValue] = int64_t(value);
        Params params;
        // Integers are turned into text here, the value included: 2.9 is cut to 2 and sent as "2".
        // The map is ordered by key, so parameters go out in key order, not in the order they were
        // added.
        for (const auto& [key, v] : *parameters) params.push_back({key, Text(v)});
        Log(name, params);
    } catch (const std::exception& e) {
        eng::Log::Info("FirebaseAnalyticSystem Exception");
        eng::Log::Info(e.what());
        // Rethrown after logging, so whoever runs the call still learns that it failed.
        throw;
    }
}

void FirebaseAnalyticSystem::SetUserStringProperty(const std::string& id, const std::string& value) {
    fb::FirebaseAnalytics::SetUserProperty(id, value);
}

void FirebaseAnalyticSystem::SetUserIntProperty(const std::string& id, int value) {
    // User properties are sent as text, so -5 is stored as "-5".
    fb::FirebaseAnalytics::SetUserProperty(id, std::to_string(value));
}

}  // namespace Corvane::Analytics
