/*
 * Provides a backend whose start, event calls and property calls all end in a thrown
 * std::logic_error. The overrides make the class concrete, so it can be created and listed like
 * the other backends, and they ignore their arguments. They share one exit, Fail, and change no
 * state before it throws.
 */
#pragma once
#include <stdexcept>
#include <string>

#include "framework/analytics/AnalyticsSystem.h"

namespace Corvane::Analytics {

// Stands where a GameAnalytics integration would go; it is not built in. Starting logs the
// missing build symbol and fails, so the manager never delivers to it; every call fails too.
class GameAnalyticsAnalyticSystem : public AnalyticsSystem {
public:
    std::string Alert;  // scene note, not read

    // Raises neither InitCompletedEvent nor InitErrorEvent. The failure leaves as an exception, so
    // whoever starts the backends has to catch it for the others to get their turn.
    void TryToInit() override;
    void TutorialCompleted(const std::string&) override { Fail(); }
    void TutorialStarted(const std::string&) override { Fail(); }
    void UserLevelAchieved(const std::string&, int) override { Fail(); }
    void LevelOpened(const std::string&, int, const std::string&) override { Fail(); }
    void LevelStarted(const std::string&, int, const std::string&) override { Fail(); }
    void LevelFailed(const std::string&, int, const std::string&, int) override { Fail(); }
    void LevelCompleted(const std::string&, int, const std::string&, int) override { Fail(); }
    void NewScore(const std::string&, int, const std::string&, int) override { Fail(); }
    void AchievementUnlocked(const std::string&, const std::string&) override { Fail(); }
    void ResourceAdd(const std::string&, const std::string&, int, const std::string&, const std::string&,
                     const std::string&) override {
        Fail();
    }
    void ResourceRemove(const std::string&, const std::string&, int, const std::string&, const std::string&,
                        const std::string&) override {
        Fail();
    }
    void RequestSuccess(const std::string&, const std::string&, const std::string&) override { Fail(); }
    void RequestCheckout(const std::string&, const std::string&, const std::string&) override { Fail(); }
    void ShareSuccess(const std::string&, const std::string&, const std::string&) override { Fail(); }
    void ShareCheckout(const std::string&, const std::string&, const std::string&) override { Fail(); }
    void SocialSignUp(const std::string&) override { Fail(); }
    // Throws before looking at the parameters, so a map shared with other backends stays
    // unchanged.
    void CustomEvent(const std::string&, float, AnalyticsParametersPtr) override { Fail(); }
    void SetUserIntProperty(const std::string&, int) override { Fail(); }
    void SetUserStringProperty(const std::string&, const std::string&) override { Fail(); }

    // Does not throw, so the backend can still be named in a message about its failure.
    const char* TypeName() const override { return "GameAnalyticsAnalyticSystem"; }

private:
    // Static, as it needs no object, and marked noreturn because it can only throw. A handler for
    // std::exception catches the error, since std::logic_error derives from it.
    [[noreturn]] static void Fail() { throw std::logic_error("GameAnalyticsAnalyticSystem: not implemented"); }
};

}  // namespace Corvane::Analytics
