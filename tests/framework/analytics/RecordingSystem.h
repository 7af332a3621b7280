/*
 * Gives tests an analytics backend whose results can be inspected. The event overrides funnel into
 * Add, which reduces an event to its key and at most one number and appends it to a list the test
 * reads back. Initialisation goes through TryToInit, and the ready report can be held back and
 * sent later by calling ReportReady. The flags are read at the moment of a call, so a test can
 * change the behaviour between two calls.
 */
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "framework/analytics/AnalyticsSystem.h"

namespace testing_support {

// A backend that remembers each delivered call with the frame it arrived in. It reports
// readiness when told to (or at once), and can be made to fail.
class RecordingSystem : public Corvane::Analytics::AnalyticsSystem {
public:
    // The meaning of value depends on op: the level for LevelStarted, the score for LevelFailed,
    // the amount for ResourceAdd, and 0 for events without a number. params stays null except for
    // CustomEvent.
    struct Call {
        std::string op, key;
        double value = 0;
        uint64_t frame = 0;
        Corvane::Analytics::AnalyticsParametersPtr params;
    };
    std::vector<Call> calls;
    // Counts requests, not successes: it goes up before throwOnInit is looked at, so a failed
    // attempt is included.
    int initRequests = 0;
    bool readyOnRequest = true;
    bool throwOnInit = false;
    bool throwOnDelivery = false;

    void ReportReady() { InitCompletedEvent.Invoke(this); }

    // With readyOnRequest set, the ready event fires inside this call, before it returns to the
    // caller. throwOnInit wins over readyOnRequest, so a throwing request reports nothing.
    void TryToInit() override {
        ++initRequests;
        if (throwOnInit) throw std::runtime_error("sdk exploded");
        if (readyOnRequest) ReportReady();
    }
    void Add(const char* op, const std::string& key, double value = 0,
             Corvane::Analytics::AnalyticsParametersPtr p = nullptr) {
        // Throwing before the push keeps a failed delivery out of calls.
        if (throwOnDelivery) throw std::runtime_error("delivery failed");
        calls.push_back({op, key, value, eng::Time::frameCount(), std::move(p)});
    }
    void TutorialCompleted(const std::string& k) override { Add("TutorialCompleted", k); }
    void TutorialStarted(const std::string& k) override { Add("TutorialStarted", k); }
    void UserLevelAchieved(const std::string& k, int level) override { Add("UserLevelAchieved", k, level); }
    void LevelOpened(const std::string& k, int level, const std::string&) override { Add("LevelOpened", k, level); }
    void LevelStarted(const std::string& k, int level, const std::string&) override { Add("LevelStarted", k, level); }
    // Here the level is dropped and the score is kept, unlike LevelOpened and LevelStarted.
    void LevelFailed(const std::string& k, int, const std::string&, int score) override { Add("LevelFailed", k, score); }
    void LevelCompleted(const std::string& k, int, const std::string&, int score) override {
        Add("LevelCompleted", k, score);
    }
    void NewScore(const std::string& k, int, const std::string&, int score) override { Add("NewScore", k, score); }
    void AchievementUnlocked(const std::string& k, const std::string&) override { Add("AchievementUnlocked", k); }
    void ResourceAdd(const std::string& k, const std::string&, int amount, const std::string&, const std::string&,
                     const std::string&) override {
        Add("ResourceAdd", k, amount);
    }
    void ResourceRemove(const std::string& k, const std::string&, int amount, const std::string&, const std::string&,
                        const std::string&) override {
        Add("ResourceRemove", k, amount);
    }
    void RequestSuccess(const std::string& k, const std::string&, const std::string&) override { Add("RequestSuccess", k); }
    void RequestCheckout(const std::string& k, const std::string&, const std::string&) override {
        Add("RequestCheckout", k);
    }
    void ShareSuccess(const std::string& k, const std::string&, const std::string&) override { Add("ShareSuccess", k); }
    void ShareCheckout(const std::string& k, const std::string&, const std::string&) override { Add("ShareCheckout", k); }
    void SocialSignUp(const std::string& k) override { Add("SocialSignUp", k); }
    void CustomEvent(const std::string& k, float value, Corvane::Analytics::AnalyticsParametersPtr p) override {
        Add("CustomEvent", k, value, std::move(p));
    }
    void SetUserIntProperty(const std::string& k, int v) override { Add("SetUserIntProperty", k, v); }
    // The property's text is not recorded, so a test can check the key but not what was set.
    void SetUserStringProperty(const std::string& k, const std::string&) override { Add("SetUserStringProperty", k); }
    const char* TypeName() const override { return "RecordingSystem"; }

    std::vector<std::string> Keys() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.key);
        return out;
    }
};

}  // namespace testing_support
