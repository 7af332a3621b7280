#pragma once
#include <functional>
#include <string>

#include "engine/fields/Fields.h"
#include "framework/analytics/AnalyticsSystem.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Analytics {

// Backend over the attribution SDK: every event is a rich event with string values. Without a
// developer key (or, on iOS, the store's app id) it reports a configuration error and stays
// silent. The keys are settings and appear in logs and records masked.
class AppsFlyerAnalyticSystem : public AnalyticsSystem {
public:
    static constexpr const char* kDefaultDevKey = "mf-dev-attribution-key-7e2c";

    std::string AppsflyerDevKey = kDefaultDevKey;
    std::string IosAppNumberID;
    std::string AppId = "com.corvane.marrowfen";  // the application's package identifier
    std::function<void()> initCallbackFunction;  // kept for scenes that set it; never called

    void DeclareFields(eng::FieldList& f) override;
    void TryToInit() override;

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

    const char* TypeName() const override { return "AppsFlyerAnalyticSystem"; }

private:
    void Debug(const std::string& line);
    ServiceRef<IAnalyticsManager> analyticsManager;
};

}  // namespace Corvane::Analytics
