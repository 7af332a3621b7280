/*
 * Declares a backend that forwards game events to the social SDK and manages that SDK's start.
 * Readiness can come from TryToInit or from a return to the foreground, and both ways test
 * IsInited so that it is announced once. The private helpers hold what several calls share: one
 * shape for level results, one for resource changes, and a log that goes through the manager.
 */
#pragma once
#include <string>

#include "framework/analytics/AnalyticsSystem.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Analytics {

// Backend over the social SDK's app events. Most calls go through its own CustomEvent, which
// logs only while the SDK is up. On start it logs the install once per installation (stored
// under APP_INSTALL) and the app launch, unless the SDK logs those itself.
class FacebookAnalyticSystem : public AnalyticsSystem {
public:
    // Serves as both the event name and the storage key. Changing it would make existing
    // installations log their install again.
    static constexpr const char* APP_INSTALL = "fb_mobile_first_app_launch";
    static constexpr const char* APP_LAUNCH = "fb_mobile_activate_app";

    // Both switches count only while the SDK's autoLogAppEvents is off. This one also covers the
    // launch event logged on each return from the background.
    bool TrackAppLaunch = true;
    bool TrackInstall = true;

    void TryToInit() override;
    // Back from the background: the activation again, or the start the SDK still owes.
    void OnApplicationPause(bool paused);
    void Awake() override;

    void TutorialCompleted(const std::string& eventKey) override;
    void TutorialStarted(const std::string& eventKey) override;
    void UserLevelAchieved(const std::string& eventKey, int level) override;
    void LevelOpened(const std::string& eventKey, int level, const std::string& levelType) override;
    void LevelStarted(const std::string& eventKey, int level, const std::string& levelType) override;
    void LevelFailed(const std::string& eventKey, int level, const std::string& levelType, int score) override;
    void LevelCompleted(const std::string& eventKey, int level, const std::string& levelType, int score) override;
    void NewScore(const std::string& eventKey, int level, const std::string& levelType, int score) override;
    void AchievementUnlocked(const std::string& eventKey, const std::string& achievementID) override;
    void ResourceAdd(const std::string& eventKey, const std::string& currency, int amount, const std::string& itemID,
                     const std::string& itemType, const std::string& placement) override;
    void ResourceRemove(const std::string& eventKey, const std::string& currency, int amount,
                        const std::string& itemID, const std::string& itemType,
                        const std::string& placement) override;
    // Requests, shares and sign-ups are not reported by this backend. The empty bodies are needed
    // because the base methods are pure, and the class could not be created without them.
    void RequestSuccess(const std::string&, const std::string&, const std::string&) override {}
    void RequestCheckout(const std::string&, const std::string&, const std::string&) override {}
    void ShareSuccess(const std::string&, const std::string&, const std::string&) override {}
    void ShareCheckout(const std::string&, const std::string&, const std::string&) override {}
    void SocialSignUp(const std::string&) override {}
    void CustomEvent(const std::string& eventKey, float value, AnalyticsParametersPtr parameters) override;
    void SetUserIntProperty(const std::string& id, int value) override;
    void SetUserStringProperty(const std::string& id, const std::string& value) override;

    const char* TypeName() const override { return "FacebookAnalyticSystem"; }

private:
    // Completes the start after the SDK is up; a second call returns at once.
    void Inited();
    void Debug(const std::string& line);
    void Level(const std::string& eventKey, int level, const std::string& levelType, int score);
    void Resource(const std::string& eventKey, const std::string& currency, int amount, const std::string& itemID,
                  const std::string& itemType, const std::string& placement);
    // Filled by TryToInit; Debug writes nothing while it yields no manager.
    ServiceRef<IAnalyticsManager> analyticsManager;
    eng::Subscription pauseSub_;
};

}  // namespace Corvane::Analytics
