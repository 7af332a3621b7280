#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/analytics/AnalyticsSystem.h"
#include "framework/analytics/IAnalyticsManager.h"

namespace Corvane::Analytics {

// The backends to use on one platform (eng::DeviceInfo::platform, e.g. "Linux").
struct PlatformConfig {
    std::string Platform;
    std::vector<eng::Ref<AnalyticsSystem>> AnalyticsSystems;
};

// Fans every analytics call out to the backends of the running platform: one deferred call
// per backend, queued in the backend's own FIFO and delivered at most one per backend per
// frame once that backend is initialised. The backend list is chosen when the manager is
// created (Awake), so configure PlatformConfigs before its object becomes active.
class AnalyticsManager : public eng::Component, public IAnalyticsManager {
public:
    std::vector<PlatformConfig> PlatformConfigs;
    std::vector<std::function<void()>> OnInitActions;  // run once, when Init is complete
    float INIT_TRY_TIMER_TIME = 3.0f;
    // A backend that never becomes ready must not grow without bound; the oldest calls go.
    size_t MaxQueuedCalls = 1000;

    void Awake() override;
    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "AnalyticsManager"; }

    const std::vector<eng::Ref<AnalyticsSystem>>& systems() const { return _analyticsSystems; }
    // Delivers every queued call of the ready backends at once. Runs as the app quits or goes to
    // the background, where it may end before the next frames would have delivered them.
    void FlushQueues();
    bool initComplete() const { return _isInitComplete; }

    void AchievementUnlocked(const std::string& achievementID) override;
    void CustomEvent(const std::string& eventKey, int32_t value, AnalyticsParametersPtr parameters) override;
    bool IsTesterUser() override;
    void LevelCompleted(int level, const std::string& type, int score) override;
    void LevelFailed(int level, const std::string& type, int score) override;
    void LevelOpened(int level, const std::string& type) override;
    void LevelStarted(int level, const std::string& type) override;
    void LogDebug(const std::string& newMessage) override;
    void NewScore(int level, const std::string& type, int score) override;
    void OnSystemInitCompleted(AnalyticsSystem* asystem) override;
    void OnSystemInitErrorEvent(AnalyticsSystem* asystem, const std::string& message) override;
    void RegisterEvent(AnalyticsSystem* asystem, const std::string& eventKey, std::function<void()> method) override;
    void RequestCheckout(const std::string& id, const std::string& placement) override;
    void RequestSuccess(const std::string& id, const std::string& placement) override;
    void ResourceAdd(const std::string& currency, int amount, const std::string& itemID, const std::string& itemType,
                     const std::string& placement) override;
    void ResourceRemove(const std::string& currency, int amount, const std::string& itemID,
                        const std::string& itemType, const std::string& placement) override;
    void SetUserIntProperty(const std::string& propertyKey, int value) override;
    void SetUserStringProperty(const std::string& propertyKey, const std::string& value) override;
    void ShareCheckout(const std::string& id, const std::string& placement) override;
    void ShareSuccess(const std::string& id, const std::string& placement) override;
    void SocialSignUp() override;
    void TutorialCompleted() override;
    void TutorialStarted() override;
    void UserLevelAchieved(int level) override;

private:
    void Init();
    void InitCompleted();
    void CheckInitCompleted();
    void TryToInit(AnalyticsSystem* system);
    void Deliver(AnalyticsSystem& system);  // its oldest queued call
    // Queues `call(backend)` for every backend of the list.
    void FanOut(const std::string& eventName, const std::function<void(AnalyticsSystem&)>& call);

    struct SystemSubscriptions {
        eng::Subscription completed, error;
    };

    std::vector<eng::Ref<AnalyticsSystem>> _analyticsSystems;
    std::map<uint64_t, SystemSubscriptions> subscriptions_;  // by backend object id
    eng::Subscription persistSub_, pauseSub_;
    int _systemInitedCount = 0;
    bool _isInitStarted = false;
    bool _isInitComplete = false;
    float _initTryTimer = 0;
};

}  // namespace Corvane::Analytics
