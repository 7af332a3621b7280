/*
 * Records analytics calls for the popup and promotion tests. The fixtures bind an instance in the
 * service locator, the code under test reports to it, and the tests then count exact strings in
 * the list. Custom events are the only calls that leave a trace; the other overrides do nothing.
 */
#pragma once
#include <string>
#include <vector>

#include "framework/analytics/IAnalyticsManager.h"

namespace testing_support {

// Records custom events as "key:content_id:value" at once, without the real manager's queues.
class FakeAnalytics : public Corvane::Analytics::IAnalyticsManager {
public:
    // Grows in call order and is not cleared by this class, so a fixture that wants a clean count
    // for each case empties it itself.
    std::vector<std::string> events;

    void CustomEvent(const std::string& eventKey, int32_t value,
                     Corvane::Analytics::AnalyticsParametersPtr parameters) override {
        // Stays empty when the parameters are null, the key is missing, or its value is not a
        // string. The record then reads "key::value".
        std::string id;
        if (parameters)
            if (auto it = parameters->find("pr_content_id"); it != parameters->end())
                if (auto* s = std::get_if<std::string>(&it->second)) id = *s;
        events.push_back(eventKey + ":" + id + ":" + std::to_string(value));
    }
    // Matches the whole record, so key, id and value must all agree: "pl_popup_opened:A:0" is
    // counted, "pl_popup_opened" alone gives 0.
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& e : events) n += e == event;
        return n;
    }

    // From here on the overrides satisfy the interface, and a test cannot see these calls through
    // Count.
    void AchievementUnlocked(const std::string&) override {}
    bool IsTesterUser() override { return false; }
    void LevelCompleted(int, const std::string&, int) override {}
    void LevelFailed(int, const std::string&, int) override {}
    void LevelOpened(int, const std::string&) override {}
    void LevelStarted(int, const std::string&) override {}
    void LogDebug(const std::string&) override {}
    void NewScore(int, const std::string&, int) override {}
    void OnSystemInitCompleted(Corvane::Analytics::AnalyticsSystem*) override {}
    void OnSystemInitErrorEvent(Corvane::Analytics::AnalyticsSystem*, const std::string&) override {}
    void RegisterEvent(Corvane::Analytics::AnalyticsSystem*, const std::string&, std::function<void()>) override {}
    void RequestCheckout(const std::string&, const std::string&) override {}
    void RequestSuccess(const std::string&, const std::string&) override {}
    void ResourceAdd(const std::string&, int, const std::string&, const std::string&, const std::string&) override {}
    void ResourceRemove(const std::string&, int, const std::string&, const std::string&, const std::string&) override {}
    void SetUserIntProperty(const std::string&, int) override {}
    void SetUserStringProperty(const std::string&, const std::string&) override {}
    void ShareCheckout(const std::string&, const std::string&) override {}
    void ShareSuccess(const std::string&, const std::string&) override {}
    void SocialSignUp() override {}
    void TutorialCompleted() override {}
    void TutorialStarted() override {}
    void UserLevelAchieved(int) override {}
};

}  // namespace testing_support
