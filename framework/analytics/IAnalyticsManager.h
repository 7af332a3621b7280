/*
 * Declares the interface through which game code reports progress, purchases and user properties
 * without naming a backend, along with the parameter types both sides share. Backends use the same
 * interface in the other direction, for debug lines and startup results.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace Corvane::Analytics {

// Only pointers to it appear below, so a forward declaration is enough and backend headers can
// include this one without a cycle.
class AnalyticsSystem;

// Event parameters: string or integer values; null means no parameters. Each backend receives
// its own copy of a call's map, taken when the call was made.
using AnalyticsValue = std::variant<std::string, int64_t>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue>;
using AnalyticsParametersPtr = std::shared_ptr<AnalyticsParameters>;

// The analytics fan-out, registered under this interface. Calls are queued per backend and
// delivered later; nothing is sent synchronously.
class IAnalyticsManager {
public:
    virtual ~IAnalyticsManager() = default;

    // Callers give no event key here, while the backend methods of the same name take one as their
    // first argument.
    virtual void AchievementUnlocked(const std::string& achievementID) = 0;
    // The value is 32 bits wide, so a caller holding a wider number must check its range first, as
    // FirebaseRemoteAnalyticsTracker does.
    virtual void CustomEvent(const std::string& eventKey, int32_t value, AnalyticsParametersPtr parameters) = 0;
    virtual bool IsTesterUser() = 0;
    virtual void LevelCompleted(int level, const std::string& type, int score) = 0;
    virtual void LevelFailed(int level, const std::string& type, int score) = 0;
    virtual void LevelOpened(int level, const std::string& type) = 0;
    virtual void LevelStarted(int level, const std::string& type) = 0;
    virtual void LogDebug(const std::string& newMessage) = 0;
    virtual void NewScore(int level, const std::string& type, int score) = 0;
    // Matches what FirebaseAnalyticSystem passes to its InitCompletedEvent: the backend itself.
    virtual void OnSystemInitCompleted(AnalyticsSystem* asystem) = 0;
    virtual void OnSystemInitErrorEvent(AnalyticsSystem* asystem, const std::string& message) = 0;
    // Because delivery comes later, the method should capture values, not references to the
    // caller's locals.
    virtual void RegisterEvent(AnalyticsSystem* asystem, const std::string& eventKey, std::function<void()> method) = 0;
    virtual void RequestCheckout(const std::string& id, const std::string& placement) = 0;
    virtual void RequestSuccess(const std::string& id, const std::string& placement) = 0;
    virtual void ResourceAdd(const std::string& currency, int amount, const std::string& itemID,
                             const std::string& itemType, const std::string& placement) = 0;
    // The amount is what was spent; the method chosen gives the direction, not the sign.
    virtual void ResourceRemove(const std::string& currency, int amount, const std::string& itemID,
                                const std::string& itemType, const std::string& placement) = 0;
    virtual void SetUserIntProperty(const std::string& propertyKey, int value) = 0;
    virtual void SetUserStringProperty(const std::string& propertyKey, const std::string& value) = 0;
    virtual void ShareCheckout(const std::string& id, const std::string& placement) = 0;
    virtual void ShareSuccess(const std::string& id, const std::string& placement) = 0;
    virtual void SocialSignUp() = 0;
    virtual void TutorialCompleted() = 0;
    virtual void TutorialStarted() = 0;
    virtual void UserLevelAchieved(int level) = 0;
};

}  // namespace Corvane::Analytics
