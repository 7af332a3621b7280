#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/analytics/AnalyticsEvents.h"
#include "framework/analytics/IAnalyticsManager.h"

namespace Corvane::Analytics {

// Base of the analytics backends. The manager queues deferred calls in EventQueue and
// delivers them, one per frame, once IsInited; a backend reports readiness through
// InitCompletedEvent or a failure through InitErrorEvent (on the main thread).
class AnalyticsSystem : public eng::Component {
public:
    eng::Event<AnalyticsSystem*> InitCompletedEvent;
    eng::Event<AnalyticsSystem*, std::string> InitErrorEvent;
    std::vector<AnalyticsEvents> EventsMask;  // event-name prefixes this backend never receives
    std::vector<std::string> EventsMaskPlatforms;
    bool IsInited = false;
    std::deque<std::function<void()>> EventQueue;
    int droppedCalls = 0;  // calls dropped because the queue was full

    virtual void TryToInit() = 0;
    virtual void TutorialCompleted(const std::string& eventKey) = 0;
    virtual void TutorialStarted(const std::string& eventKey) = 0;
    virtual void UserLevelAchieved(const std::string& eventKey, int level) = 0;
    virtual void LevelOpened(const std::string& eventKey, int level, const std::string& levelType) = 0;
    virtual void LevelStarted(const std::string& eventKey, int level, const std::string& levelType) = 0;
    virtual void LevelFailed(const std::string& eventKey, int level, const std::string& levelType, int score) = 0;
    virtual void LevelCompleted(const std::string& eventKey, int level, const std::string& levelType, int score) = 0;
    virtual void NewScore(const std::string& eventKey, int level, const std::string& levelType, int score) = 0;
    virtual void AchievementUnlocked(const std::string& eventKey, const std::string& achievementID) = 0;
    virtual void ResourceAdd(const std::string& eventKey, const std::string& currency, int amount,
                             const std::string& itemID, const std::string& itemType, const std::string& placement) = 0;
    virtual void ResourceRemove(const std::string& eventKey, const std::string& currency, int amount,
                                const std::string& itemID, const std::string& itemType,
                                const std::string& placement) = 0;
    virtual void RequestSuccess(const std::string& eventKey, const std::string& type, const std::string& placement) = 0;
    virtual void RequestCheckout(const std::string& eventKey, const std::string& type, const std::string& placement) = 0;
    virtual void ShareSuccess(const std::string& eventKey, const std::string& id, const std::string& placement) = 0;
    virtual void ShareCheckout(const std::string& eventKey, const std::string& id, const std::string& placement) = 0;
    virtual void SocialSignUp(const std::string& eventKey) = 0;
    virtual void CustomEvent(const std::string& eventKey, float value, AnalyticsParametersPtr parameters) = 0;
    virtual void SetUserIntProperty(const std::string& id, int value) = 0;
    virtual void SetUserStringProperty(const std::string& id, const std::string& value) = 0;

    // Ready: from now on the manager delivers the queue.
    void InitComplete() {
        IsInited = true;
        InitCompletedEvent.Invoke(this);
    }
    // The services refuse ':', ' ' and '.' in event names; each becomes '_'.
    static std::string PrepareEventName(std::string eventKey) {
        for (char& c : eventKey)
            if (c == ':' || c == ' ' || c == '.') c = '_';
        return eventKey;
    }

    const char* TypeName() const override { return "AnalyticsSystem"; }
};

}  // namespace Corvane::Analytics
