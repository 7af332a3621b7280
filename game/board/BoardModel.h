#pragma once
#include <array>
#include <vector>

#include "engine/core/Random.h"
#include "game/board/BoardRules.h"
#include "game/progress/Progress.h"

// The state of one game and the rules over it. GameController owns the one value and animates
// what the turn functions (TurnReport.h) report; the bot, the monkey and the tools call the
// same functions.
namespace BoardRules {

constexpr float kTurnStep = 0.3f;  // the beat of a turn: a fall, a rise, a deletion
constexpr int kMagnetBars = 5;     // bars the magnet takes
constexpr int kOpeningRows = 4;    // rows that rise before a game's first move

// Magnets the combo milestones of a game bring: combo above `above` once per game.
struct Milestone {
    int above, magnets;
};
constexpr Milestone kMilestones[] = {{4, 1}, {14, 2}, {29, 3}};
constexpr int kMilestoneCount = int(std::size(kMilestones));

struct Model {
    Board board;  // bars on the grid and those waiting below it
    std::vector<std::vector<int>> pending;  // rows waiting below, next first; bar ids as made
    int score = 0;
    int best = 0;  // the best score, this game included (the tutorial's practice never counts)
    int combo = 0;
    int xp = 0, stage = 1;
    int xpTarget = kExperienceTarget;  // experience that completes a stage in this game
    int magnets = 0;                   // in hand, kept from game to game
    std::array<bool, kMilestoneCount> milestonesDue = {true, true, true};  // not yet rewarded this game
    bool gameOver = false;    // the stack reached the end row
    bool canContinue = true;  // the one continue of a game is still there
    int game = 0;             // games begun on this value: a new game may score in the frame it begins
    // What this game has come to, for the records: moves made, rows cleared, the highest combo
    // and the highest stage it stood at (a declined continue puts the stage back to 1 at its end).
    int moves = 0, rowsCleared = 0, topCombo = 0, topStage = 1;
    bool tutorial = false;    // the scripted first game: its rows, its drops, practice points
    int tutorialTurn = 0;     // tutorial moves made
    int tutorialRows = 0;     // scripted rows raised
};

// ---- games ----
// The value a game starts from: the board empty, score and combo 0, the continue and the
// milestones there again; best, experience, stage and magnets carry over.
void NewGame(Model& m);
// What a game starts from of the player's progress.
void TakeProgress(Model& m, const Progress& p);

// ---- editing (resets, tools, tests) ----
// Empties the grid and the pending rows; the bar ids start again from 0.
void ClearBars(Model& m);
// Replaces row y by `bars`; `removed` receives the bars that stood in it. Returns the new ids.
std::vector<int> SetRow(Model& m, int y, const std::vector<RowBar>& bars, std::vector<int>* removed);
// Adds a row below the others. Returns its ids, in the order given.
std::vector<int> AppendPending(Model& m, const std::vector<RowBar>& bars);

// ---- the parts of a turn ----
// The rise: every bar on the grid moves up a row (those in the top row are pushed out), and
// when more than one row waits, the next one enters row 0.
struct RiseResult {
    std::vector<int> pushedOut;
    std::vector<int> entered;  // ids of the row that entered, empty when none did
};
RiseResult RiseRows(Model& m);

// Deletes every full row and the bombs they set off, as PlanDelete plans it, and scores it at
// once: the combo and the score change with the board.
DeletePlan DeleteRows(Model& m);

// A bar a full row took brings its length in experience. True when that completed the stage:
// the level-up follows.
bool GainExperience(Model& m, int amount);
// One stage up, however far past the target: the excess is not carried. A level-up brings a
// magnet; returns how many the hand took.
int LevelUp(Model& m);
// A declined continue ends the run of stages.
void ResetStages(Model& m);
// Magnets earned; the hand holds at most kMaxMagnets. Returns how many it took.
int AwardMagnets(Model& m, int count);

// Rows that rise after a turn that left the bottom bare: one for each of rows 1 and 0 that is
// empty.
int RefillRows(const Model& m);
// The turn's end: the combo survives only a turn that raised it.
void EndTurnCombo(Model& m, int comboBefore);
bool WarningShown(const Model& m);
// The stack reached the end row: the game is over unless the player continues.
bool CheckEnd(Model& m);
// The continue: rows kContinueLow..kContinueHigh are emptied, the offer is used up. Returns
// the bars taken, in the order they fly off.
std::vector<int> ContinueClear(Model& m);
// The magnet: up to kMagnetBars bars of the grid, drawn with `rng`, leave the board. Returns
// them in the order they are pulled.
std::vector<int> MagnetPull(Model& m, eng::Rng& rng);

// ---- achievements (the hooks of Global) ----
constexpr Achievement kNoAchievement = Achievement::Count;
// A combo caption outside the tutorial: by the combo.
Achievement ComboAchievement(int combo);
// The end of a turn: by the score.
Achievement ScoreAchievement(int score);
// A finished game: by the count of finished games.
Achievement PlayCountAchievement(int playCount);

// The game's end: whether the score is a new best, and whether it beat a best that existed
// (the new-record panel); `best` takes the score when it is higher.
struct GameEnd {
    bool bestRaised = false;
    bool newRecord = false;
};
GameEnd EndGame(int score, int& best);

}  // namespace BoardRules
