#pragma once
#include <vector>

#include "engine/core/Random.h"
#include "game/board/BoardRules.h"

// The state of one game and the rules of a turn over it. GameController owns the one value and
// animates what these functions report; the bot, the monkey and the tools call the same ones.
namespace BoardRules {

constexpr int kExperienceTarget = 160;  // experience that completes a stage
constexpr float kTurnStep = 0.3f;       // the beat of a turn: a fall, a rise, a deletion
constexpr int kMagnetBars = 5;          // bars the magnet takes

struct Model {
    Board board;  // bars on the grid and those waiting below it
    std::vector<std::vector<int>> pending;  // rows waiting below, next first; bar ids as made
    int score = 0;
    int best = 0;  // the best score, this game included
    int combo = 0;
    int xp = 0, stage = 1;
    int xpTarget = kExperienceTarget;  // experience that completes a stage in this game
    bool gameOver = false;    // the stack reached the end row
    bool canContinue = true;  // the one continue of a game is still there
};

// ---- editing (resets, tools, tests) ----
// Empties the grid and the pending rows; the bar ids start again from 0.
void ClearBars(Model& m);
// Replaces row y by `bars`; `removed` receives the bars that stood in it. Returns the new ids.
std::vector<int> SetRow(Model& m, int y, const std::vector<RowBar>& bars, std::vector<int>* removed);
// Adds a row below the others. Returns its ids, in the order given.
std::vector<int> AppendPending(Model& m, const std::vector<RowBar>& bars);

// ---- the turn ----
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

// Experience for a removed bar. True when it completed the stage: NextStage follows.
bool GainExperience(Model& m, int amount);
// However far past the target, one stage: the excess is not carried.
void NextStage(Model& m);
// A declined continue ends the run of stages.
void ResetStages(Model& m);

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

// The turn's settle loop as the bot weighs a move: falls, then full rows, again until a pass
// deletes nothing. A stone bar keeps a row full for one more pass, so the loop always ends.
struct Settled {
    int points = 0, rows = 0;
};
Settled SettleAndDelete(Model& m);

}  // namespace BoardRules
