/*
 * Turns each event call into one Record call with four parts: the method's name, the event key, a
 * number and a JSON object. The number is the fact that matters most for the event, such as the
 * level, score or amount, and 0 where there is none. Small helpers build the objects that several
 * events share. Starting the recorder reports its result through a callback, and the event methods
 * do not check themselves whether it is ready.
 */
#include "framework/analytics/LocalAnalyticsSystem.h"

#include <nlohmann/json.hpp>

#include "framework/analytics/AnalyticsProperties.h"

namespace Corvane::Analytics {

namespace {
using nlohmann::json;
std::string P(AnalyticsProperties p) { return std::string(Name(p)); }

// nlohmann::json makes an object of a braced list when each element is a pair that starts with a
// string. An element of another shape would turn the whole result into an array.
json Level(int level, const std::string& levelType) {
    return {{P(AnalyticsProperties::pr_level), level}, {P(AnalyticsProperties::pr_level_type), levelType}};
}
// Leaves out the amount, which both callers pass to Record as the number instead.
json Resource(const std::string& currency, const std::string& itemID, const std::string& itemType,
              const std::string& placement) {
    return {{P(AnalyticsProperties::pr_currency), currency},
            {P(AnalyticsProperties::pr_content_id), itemID},
            {P(AnalyticsProperties::pr_content_type), itemType},
            {P(AnalyticsProperties::pr_placement), placement}};
}
// Requests use this too, so their type is stored under pr_content_id just like the id of a share.
json Placed(const std::string& id, const std::string& placement) {
    return {{P(AnalyticsProperties::pr_content_id), id}, {P(AnalyticsProperties::pr_placement), placement}};
}
}  // namespace

// The recorder is created here and not in TryToInit, so the pointer is set before any other method
// can run.
LocalAnalyticsSystem::LocalAnalyticsSystem(std::string backendName, sdk::LocalAnalyticsRecorder::Settings settings)
    : recorder_(std::make_unique<sdk::LocalAnalyticsRecorder>(std::move(backendName), std::move(settings))) {}

void LocalAnalyticsSystem::TryToInit() {
    // Once the recorder is ready, a repeated call ends here and raises no second event.
    if (recorder_->ready()) return;
    // The callback may run after this method has returned, so it keeps a Ref and not a bare
    // pointer. If get() then yields null, the result is dropped.
    eng::Ref<LocalAnalyticsSystem> self(this);
    recorder_->Initialize([self](bool ok, const std::string& message) {
        LocalAnalyticsSystem* s = self.get();
        if (!s) return;
        // Each run of the callback raises one of the two events; the message is passed on only for
        // a failure.
        if (ok)
            s->InitCompletedEvent.Invoke(s);
        else
            s->InitErrorEvent.Invoke(s, message);
    });
}

void LocalAnalyticsSystem::TutorialCompleted(const std::string& eventKey) {
    // json::object() gives an empty object, whereas a default json value would be null.
    recorder_->Record("TutorialCompleted", eventKey, 0, json::object());
}
void LocalAnalyticsSystem::TutorialStarted(const std::string& eventKey) {
    recorder_->Record("TutorialStarted", eventKey, 0, json::object());
}
void LocalAnalyticsSystem::UserLevelAchieved(const std::string& eventKey, int level) {
    // The level is recorded twice, as the number and as a parameter.
    recorder_->Record("UserLevelAchieved", eventKey, level, {{P(AnalyticsProperties::pr_level), level}});
}
void LocalAnalyticsSystem::LevelOpened(const std::string& eventKey, int level, const std::string& levelType) {
    recorder_->Record("LevelOpened", eventKey, level, Level(level, levelType));
}
void LocalAnalyticsSystem::LevelStarted(const std::string& eventKey, int level, const std::string& levelType) {
    recorder_->Record("LevelStarted", eventKey, level, Level(level, levelType));
}
void LocalAnalyticsSystem::LevelFailed(const std::string& eventKey, int level, const std::string& levelType, int score) {
    json p = Level(level, levelType);
    p[P(AnalyticsProperties::pr_level_score)] = score;
    // The number is the score, not the level: failing level 3 with 900 points records 900, with 3
    // and 900 among the parameters. LevelCompleted and NewScore do the same.
    recorder_->Record("LevelFailed", eventKey, score, p);
}
void LocalAnalyticsSystem::LevelCompleted(const std::string& eventKey, int level, const std::string& levelType,
                                          int score) {
    json p = Level(level, levelType);
    p[P(AnalyticsProperties::pr_level_score)] = score;
    recorder_->Record("LevelCompleted", eventKey, score, p);
}
void LocalAnalyticsSystem::NewScore(const std::string& eventKey, int level, const std::string& levelType, int score) {
    json p = Level(level, levelType);
    p[P(AnalyticsProperties::pr_level_score)] = score;
    recorder_->Record("NewScore", eventKey, score, p);
}
void LocalAnalyticsSystem::AchievementUnlocked(const std::string& eventKey, const std::string& achievementID) {
    recorder_->Record("AchievementUnlocked", eventKey, 0, {{P(AnalyticsProperties::pr_content_id), achievementID}});
}
void LocalAnalyticsSystem::ResourceAdd(const std::string& eventKey, const std::string& currency, int amount,
                                       const std::string& itemID, const std::string& itemType,
                                       const std::string& placement) {
    recorder_->Record("ResourceAdd", eventKey, amount, Resource(currency, itemID, itemType, placement));
}
void LocalAnalyticsSystem::ResourceRemove(const std::string& eventKey, const std::string& currency, int amount,
                                          const std::string& itemID, const std::string& itemType,
                                          const std::string& placement) {
    // The amount keeps its sign, so removing 50 records 50 and only the method name shows the
    // direction.
    recorder_->Record("ResourceRemove", eventKey, amount, Resource(currency, itemID, itemType, placement));
}
void LocalAnalyticsSystem::RequestSuccess(const std::string& eventKey, const std::string& type,
                                          const std::string& placement) {
    recorder_->Record("RequestSuccess", eventKey, 0, Placed(type, placement));
}
void LocalAnalyticsSystem::RequestCheckout(const std::string& eventKey, const std::string& type,
                                           const std::string& placement) {
    recorder_->Record("RequestCheckout", eventKey, 0, Placed(type, placement));
}
void LocalAnalyticsSystem::ShareSuccess(const std::string& eventKey, const std::string& id, const std::string& placement) {
    recorder_->Record("ShareSuccess", eventKey, 0, Placed(id, placement));
}
void LocalAnalyticsSystem::ShareCheckout(const std::string& eventKey, const std::string& id,
                                         const std::string& placement) {
    recorder_->Record("ShareCheckout", eventKey, 0, Placed(id, placement));
}
void LocalAnalyticsSystem::SocialSignUp(const std::string& eventKey) {
    recorder_->Record("SocialSignUp", eventKey, 0, json::object());
}
// Reads the shared map without changing it. Strings stay strings and integers stay numbers, while
// the Firebase backend turns both into text. A null map is recorded as an empty object.
void LocalAnalyticsSystem::CustomEvent(const std::string& eventKey, float value, AnalyticsParametersPtr parameters) {
    json p = json::object();
    if (parameters)
        for (auto& [key, v] : *parameters) std::visit([&, k = key](const auto& x) { p[k] = x; }, v);
    // The value is passed on as a float, so this code does not cut off a fraction.
    recorder_->Record("CustomEvent", eventKey, value, p);
}
// The property's id takes the place of the event key, and its value goes in as the number.
void LocalAnalyticsSystem::SetUserIntProperty(const std::string& id, int value) {
    recorder_->Record("SetUserIntProperty", id, value, json::object());
}
void LocalAnalyticsSystem::SetUserStringProperty(const std::string& id, const std::string& value) {
    // Text does not fit the number, so that stays 0 and the text goes under the "value" key.
    recorder_->Record("SetUserStringProperty", id, 0, {{"value", value}});
}

}  // namespace Corvane::Analytics
