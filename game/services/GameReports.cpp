/*
 * Forwards tutorial and game milestones to the analytics manager, looked up anew for each call.
 * The stage given to GameStarted is kept in file state, so the end of a game is reported under the
 * stage it began on.
 */
#include "game/services/GameReports.h"

#include "framework/analytics/IAnalyticsManager.h"
#include "framework/core/ServiceLocator.h"

namespace GameReports {

namespace {
using Corvane::Analytics::IAnalyticsManager;
IAnalyticsManager* Analytics() { return Corvane::ServiceLocator::Get<IAnalyticsManager>(true); }
int attemptStage = 1;
}  // namespace

void TutorialStarted() {
    if (auto* a = Analytics()) a->TutorialStarted();
}

void TutorialCompleted() {
    if (auto* a = Analytics()) a->TutorialCompleted();
}

void GameStarted(int stage) {
    // Stored even when no manager is registered. Without any GameStarted, GameEnded would report
    // stage 1.
    attemptStage = stage;
    if (auto* a = Analytics()) a->LevelStarted(stage, kLevelType);
}

void GameEnded(int score, bool newBest) {
    auto* a = Analytics();
    if (!a) return;
    a->LevelFailed(attemptStage, kLevelType, score);
    if (newBest) a->NewScore(attemptStage, kLevelType, score);
}

void StageReached(int stage) {
    if (auto* a = Analytics()) a->UserLevelAchieved(stage);
}

}  // namespace GameReports
