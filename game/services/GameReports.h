#pragma once

// The game's own play, reported through the analytics manager when one is registered (the
// game runs without it, e.g. in tool runs that build only "Play"). A game is one attempt at
// the stage the player stood on when it began, of the type kLevelType.
namespace GameReports {

inline constexpr const char* kLevelType = "endless";

void TutorialStarted();
void TutorialCompleted();
void GameStarted(int stage);
void GameEnded(int score, bool newBest);  // the attempt begun by the last GameStarted
void StageReached(int stage);

}  // namespace GameReports
