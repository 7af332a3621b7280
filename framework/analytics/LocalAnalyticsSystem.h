/*
 * Declares a backend that owns one recorder and forwards every event and property call to it. The
 * constructor creates the recorder, TryToInit starts it, and the remaining calls write through it.
 * The result of the start arrives through the init events and not as a return value.
 */
#pragma once
#include <memory>
#include <string>

#include "framework/analytics/AnalyticsSystem.h"
#include "sdk/LocalAnalyticsRecorder.h"

namespace Corvane::Analytics {

// Backend over the local recorder SDK: every delivered call becomes one line of
// sdk/analytics.jsonl, named by the framework's own event and parameter names.
class LocalAnalyticsSystem : public AnalyticsSystem {
public:
    // Both arguments have defaults, so the class can be created without any. Being explicit, it
    // does not let a string turn into a backend unnoticed.
    explicit LocalAnalyticsSystem(std::string backendName = "LocalRecorder",
                                  sdk::LocalAnalyticsRecorder::Settings settings = {});

    // The reference points into this object and must not be used after the backend is destroyed.
    sdk::LocalAnalyticsRecorder& recorder() { return *recorder_; }

    // May be called again: it does nothing once the recorder is ready, and otherwise asks it to
    // initialize once more.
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
    // A null parameters pointer is allowed and means that the event has none.
    void CustomEvent(const std::string& eventKey, float value, AnalyticsParametersPtr parameters) override;
    void SetUserIntProperty(const std::string& id, int value) override;
    void SetUserStringProperty(const std::string& id, const std::string& value) override;

    const char* TypeName() const override { return "LocalAnalyticsSystem"; }

private:
    // Set in the constructor and not replaced afterwards, so the methods use it without a null
    // check. Sole ownership means that the recorder is destroyed with the backend and that the
    // backend cannot be copied.
    std::unique_ptr<sdk::LocalAnalyticsRecorder> recorder_;
};

}  // namespace Corvane::Analytics
