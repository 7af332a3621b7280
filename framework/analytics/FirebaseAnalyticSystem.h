#pragma once
#include <functional>
#include <string>

#include "framework/analytics/AnalyticsSystem.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Analytics {

// Backend over the mobile backend SDK's analytics: the framework's own event with its pr_
// parameters and, where the service has a standard event for the same fact, that one next.
// It starts only once the dependency check has found the SDK available (FirebaseDependencies'
// process-wide status), asked again at every retry of the manager.
class FirebaseAnalyticSystem : public AnalyticsSystem {
public:
    int sessionTimeoutDurationMS = 180000;
    std::function<void()> initCallbackFunction;  // kept for scenes that set it; never called

    void TryToInit() override;
    // Back from the background: the service counts an app open each time (ready or not).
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
    void RequestSuccess(const std::string& eventKey, const std::string& type, const std::string& placement) override;
    void RequestCheckout(const std::string& eventKey, const std::string& type, const std::string& placement) override;
    void ShareSuccess(const std::string& eventKey, const std::string& id, const std::string& placement) override;
    void ShareCheckout(const std::string& eventKey, const std::string& id, const std::string& placement) override;
    void SocialSignUp(const std::string& eventKey) override;
    void CustomEvent(const std::string& eventKey, float value, AnalyticsParametersPtr parameters) override;
    void SetUserIntProperty(const std::string& id, int value) override;
    void SetUserStringProperty(const std::string& id, const std::string& value) override;

    const char* TypeName() const override { return "FirebaseAnalyticSystem"; }

private:
    void Debug(const std::string& line);
    void Level(const std::string& eventKey, int level, const std::string& levelType, int score, const char* success);
    void Resource(const std::string& eventKey, const char* standardEvent, const std::string& currency, int amount,
                  const std::string& itemID, const std::string& itemType, const std::string& placement);
    ServiceRef<IAnalyticsManager> analyticsManager;
    eng::Subscription pauseSub_;
};

}  // namespace Corvane::Analytics
