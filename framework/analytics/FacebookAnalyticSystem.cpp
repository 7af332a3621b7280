/*
 * Maps the backend calls to the social SDK's app events and keeps the SDK activated as the app
 * comes and goes. TryToInit, or a return from the background, starts the SDK if it is not up yet,
 * and InitComplete then lets the manager deliver its queue. Level, score and resource calls build
 * a parameter map and pass through CustomEvent, which cleans the name and converts the values. A
 * few calls also log a second event under a fixed SDK name, directly and past CustomEvent.
 */
#include "framework/analytics/FacebookAnalyticSystem.h"

#include <exception>

#include "engine/Engine.h"
#include "engine/storage/Prefs.h"
#include "framework/analytics/AnalyticsProperties.h"
#include "sdk/facebook/FacebookAppEvents.h"

namespace Corvane::Analytics {

namespace {
using sdk::facebook::FacebookSdk;
std::string P(AnalyticsProperties p) { return std::string(Name(p)); }
AnalyticsParametersPtr Map(AnalyticsParameters p) { return std::make_shared<AnalyticsParameters>(std::move(p)); }
}  // namespace

void FacebookAnalyticSystem::Debug(const std::string& line) {
    if (auto* m = analyticsManager.get()) m->LogDebug(line);
}

void FacebookAnalyticSystem::Awake() {
    // Subscribed in Awake and not in TryToInit, so a return to the foreground is handled even
    // before the first attempt to start.
    pauseSub_ = eng::Engine::applicationPause().Subscribe([this](bool paused) { OnApplicationPause(paused); });
}

void FacebookAnalyticSystem::TryToInit() {
    if (IsInited) return;
    analyticsManager = ServiceLocator::GetRef<IAnalyticsManager>();
    try {
        // The SDK may answer after this call has returned, so the callback goes through a
        // reference and does nothing once the component is gone.
        eng::Ref<FacebookAnalyticSystem> self(this);
        auto inited = [self] {
            if (auto* s = self.get()) s->Inited();
        };
        // With the SDK already up the completion runs inside this call. Otherwise IsInited stays
        // false until the callback arrives.
        if (FacebookSdk::IsInitialized()) {
            Debug("FacebookAnalyticsSystem already inited ");
            Inited();
        } else {
            Debug("FacebookAnalyticsSystem start FB.Init");
            FacebookSdk::Init(inited);
        }
    } catch (const std::exception& e) {
        InitErrorEvent.Invoke(this, e.what());
    }
}

void FacebookAnalyticSystem::Inited() {
    if (IsInited) return;  // a retry may have asked twice
    Debug("FacebookAnalyticsSystem Inited ");
    // If the SDK logs these events itself, sending them here as well would count them twice.
    if (!FacebookSdk::settings().autoLogAppEvents) {
        // The presence of the key marks the install as logged; its value is not read. With
        // TrackInstall off no key is written, so switching it on later logs the install at that
        // start.
        if (TrackInstall && !eng::Prefs::HasKey(APP_INSTALL)) {
            eng::Prefs::SetInt(APP_INSTALL, 1);
            FacebookSdk::LogAppEvent(APP_INSTALL);
        }
        if (TrackAppLaunch) FacebookSdk::LogAppEvent(APP_LAUNCH);
    }
    // Launch and activation come before InitComplete, so they precede the queued calls that the
    // manager holds until IsInited is set.
    FacebookSdk::ActivateApp();
    InitComplete();
}

void FacebookAnalyticSystem::OnApplicationPause(bool paused) {
    // Only the return to the foreground has work to do.
    if (paused) return;
    if (FacebookSdk::IsInitialized()) {
        if (!FacebookSdk::settings().autoLogAppEvents && TrackAppLaunch) FacebookSdk::LogAppEvent(APP_LAUNCH);
        FacebookSdk::ActivateApp();
        return;
    }
    eng::Ref<FacebookAnalyticSystem> self(this);
    FacebookSdk::Init([self] {
        FacebookSdk::ActivateApp();
        // The callback from TryToInit may have come first; the test keeps InitCompletedEvent from
        // firing a second time.
        if (auto* s = self.get(); s && !s->IsInited) s->InitComplete();
    });
}

void FacebookAnalyticSystem::TutorialStarted(const std::string& eventKey) { CustomEvent(eventKey, 0, nullptr); }

void FacebookAnalyticSystem::TutorialCompleted(const std::string& eventKey) {
    CustomEvent(eventKey, 0, nullptr);
    // CustomEvent tests the SDK on its own, but this direct call does not pass through it and
    // needs its own test.
    if (FacebookSdk::IsInitialized()) FacebookSdk::LogAppEvent("fb_mobile_tutorial_completion");
}

void FacebookAnalyticSystem::UserLevelAchieved(const std::string& eventKey, int level) {
    CustomEvent(eventKey, float(level), nullptr);
    if (FacebookSdk::IsInitialized()) {
        // Here the level is a parameter and the event's value is 0, while the event above carries
        // the level as its value.
        FacebookSdk::Parameters p{{"fb_level", int64_t(level)}};
        FacebookSdk::LogAppEvent("fb_mobile_level_achieved", 0.0f, &p);
    }
}

void FacebookAnalyticSystem::LevelOpened(const std::string& eventKey, int level, const std::string& levelType) {
    CustomEvent(eventKey, float(level),
                Map({{P(AnalyticsProperties::pr_level), int64_t(level)}, {P(AnalyticsProperties::pr_level_type), levelType}}));
}

void FacebookAnalyticSystem::LevelStarted(const std::string& eventKey, int level, const std::string& levelType) {
    LevelOpened(eventKey, level, levelType);
}

void FacebookAnalyticSystem::Level(const std::string& eventKey, int level, const std::string& levelType, int score) {
    // The value is the level and the score is a parameter; NewScore makes the score the value and
    // leaves it out of the map. For level 4 with score 900 this sends value 4 plus a score entry
    // of 900, while NewScore sends value 900.
    CustomEvent(eventKey, float(level),
                Map({{P(AnalyticsProperties::pr_level), int64_t(level)},
                     {P(AnalyticsProperties::pr_level_type), levelType},
                     {P(AnalyticsProperties::pr_level_score), int64_t(score)}}));
}

void FacebookAnalyticSystem::LevelFailed(const std::string& eventKey, int level, const std::string& levelType,
                                         int score) {
    Level(eventKey, level, levelType, score);
}

void FacebookAnalyticSystem::LevelCompleted(const std::string& eventKey, int level, const std::string& levelType,
                                            int score) {
    Level(eventKey, level, levelType, score);
}

void FacebookAnalyticSystem::NewScore(const std::string& eventKey, int level, const std::string& levelType, int score) {
    CustomEvent(eventKey, float(score),
                Map({{P(AnalyticsProperties::pr_level), int64_t(level)}, {P(AnalyticsProperties::pr_level_type), levelType}}));
}

void FacebookAnalyticSystem::AchievementUnlocked(const std::string& eventKey, const std::string& achievementID) {
    CustomEvent(eventKey, 0, Map({{P(AnalyticsProperties::pr_content_id), achievementID}}));
    FacebookSdk::Parameters p{{"fb_description", achievementID}};
    FacebookSdk::LogAppEvent("fb_mobile_achievement_unlocked", 0.0f, &p);
}

void FacebookAnalyticSystem::Resource(const std::string& eventKey, const std::string& currency, int amount,
                                      const std::string& itemID, const std::string& itemType,
                                      const std::string& placement) {
    // The amount is the event's value and is not repeated in the map. Its sign is left alone, so
    // the event name tells adding from removing.
    CustomEvent(eventKey, float(amount),
                Map({{P(AnalyticsProperties::pr_currency), currency},
                     {P(AnalyticsProperties::pr_content_id), itemID},
                     {P(AnalyticsProperties::pr_content_type), itemType},
                     {P(AnalyticsProperties::pr_placement), placement}}));
}

void FacebookAnalyticSystem::ResourceAdd(const std::string& eventKey, const std::string& currency, int amount,
                                         const std::string& itemID, const std::string& itemType,
                                         const std::string& placement) {
    Resource(eventKey, currency, amount, itemID, itemType, placement);
}

void FacebookAnalyticSystem::ResourceRemove(const std::string& eventKey, const std::string& currency, int amount,
                                            const std::string& itemID, const std::string& itemType,
                                            const std::string& placement) {
    Resource(eventKey, currency, amount, itemID, itemType, placement);
}

void FacebookAnalyticSystem::CustomEvent(const std::string& eventKey, float value, AnalyticsParametersPtr parameters) {
    try {
        std::string name = PrepareEventName(eventKey);
        // An event that comes too early is dropped here, not kept; waiting for the start is the
        // job of the manager's queue.
        if (!FacebookSdk::IsInitialized()) return;
        FacebookSdk::Parameters p;
        // The visitor copies whichever type the value holds, so numbers stay numbers and are not
        // turned into text. The capture k = key is there because C++17 does not let a lambda
        // capture a structured binding by its name.
        if (parameters)
            for (const auto& [key, v] : *parameters)
                std::visit([&p, &k = key](const auto& x) { p[k] = x; }, v);
        // Without parameters the SDK gets a null pointer, not a pointer to an empty map.
        FacebookSdk::LogAppEvent(name, value, parameters ? &p : nullptr);
    } catch (const std::exception& e) {
        Debug(std::string("FacebookAnalyticsSystemystem Exception ") + e.what());
        throw;
    }
}

void FacebookAnalyticSystem::SetUserStringProperty(const std::string& id, const std::string& value) {
    // Only logged; user properties do not reach the SDK from this backend.
    Debug("FacebookAnalyticsSystem.SetUserStringProperty (NOT SUPPORTED) " + id + " " + value);
}

void FacebookAnalyticSystem::SetUserIntProperty(const std::string& id, int value) {
    Debug("FacebookAnalyticsSystem.SetUserIntProperty (NOT SUPPORTED) " + id + " " + std::to_string(value));
}

}  // namespace Corvane::Analytics
