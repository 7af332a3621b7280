#pragma once
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Random.h"
#include "game/board/BoardModel.h"
#include "game/rows/RowSource.h"

// A whole turn (or the opening, the continue, the magnet) played on the model at once, with
// what happened as an ordered report. The Play scene's routines walk the report and animate
// each step; the simulator and the bot play the same functions and read what they need.
namespace BoardRules {

struct Move {
    int x, y;  // the bar's leftmost cell
    int to;    // its new leftmost column
    bool operator==(const Move&) const = default;
};

// The held bar slid to its new column.
struct Moved {
    int bar, fromX, toX, y;
};
// One bottom-up pass of falls (none: the pass found nothing to drop).
struct Fell {
    std::vector<Fall> falls;
};
// Experience that one bar of a full row brought, and the level-up it completed.
struct Gain {
    int bar, amount;
    int xp, stage;      // afterwards
    bool levelUp = false;
    int magnets = 0;    // the level-up's magnet, when the hand took it
};
// One pass of row deletion; an empty plan ends the settle loop.
struct Deleted {
    DeletePlan plan;
    std::vector<Gain> gains;  // the row bars' experience, in the order they went
    Achievement combo = kNoAchievement;  // the combo caption's hook
};
// One rising row: the grid up by one (a row entering when two wait), and a new row below.
struct Rose {
    struct At {
        int bar, x, y;
    };
    bool tutorial = false;      // a row of the tutorial's script
    std::vector<int> pushedOut;  // bars in the top row: they leave the board
    std::vector<At> onGrid;     // every bar of the grid before the rise, where it went
    std::vector<int> entered;   // the row that entered row 0
    std::vector<int> waiting;   // bars of the rows still waiting, each one row up
    std::vector<int> added;     // the new row's bars, as listed in `row`
    std::vector<Rows::Bar> row;
};
// The refill check: rows 1 and 0 looked at; this many rows rise (0 ends the refill).
struct Refill {
    int rows = 0;
};
struct Warning {
    bool shown = false;
};
struct End {
    bool gameOver = false;
};
// A combo milestone reached: magnets the hand took (0 when it was full).
struct MagnetsAwarded {
    int milestone, magnets;
};
struct Reached {
    Achievement achievement;
};
// The continue: the middle rows' bars go; `shown` are the bars that stood before.
struct Continued {
    std::vector<int> shown, taken;
};
// The magnet: the bars it pulls, in order.
struct Pulled {
    std::vector<int> bars;
};

using TurnStep = std::variant<Moved, Fell, Deleted, Rose, Refill, Warning, End, MagnetsAwarded, Reached, Continued, Pulled>;

struct TurnReport {
    std::vector<TurnStep> steps;
    // Every bar the report removes from the board and every new row it adds, for the view.
    std::vector<int> Removed() const;
};

// The turn after a move: the bar slides, the settle loop (falls, then full rows and bombs,
// again until a pass deletes nothing), the rising row (the script's rows in the tutorial), the
// settle loop again, the refill of a bare bottom (not in the tutorial), the combo's end, the
// warning and the end check, the score's achievement, the combo milestones of a game that
// goes on (not in the tutorial), and a tutorial move counted.
TurnReport PlayTurn(Model& m, const Move& move, RowSource& rows);
// A game's opening: four rows rise, the settle loop, the refill.
TurnReport PlayOpening(Model& m, RowSource& rows);
// The tutorial's opening: four of its rows rise, the settle loop.
TurnReport PlayTutorialOpening(Model& m, RowSource& rows);
// The one continue: the middle rows go, the settle loop.
TurnReport PlayContinue(Model& m);
// A magnet used: up to five bars pulled off, the settle loop, the refill, the warning.
// Nothing when no magnet is held or the board is empty.
TurnReport PlayMagnet(Model& m, RowSource& rows, eng::Rng& rng);
// The settle loop alone, as the bot weighs a move.
void SettleLoop(Model& m, TurnReport& r);

// The report in words, one step a line ("fall 3", "delete rows 0 points 8 combo 1", ...): what
// the tests compare.
std::string Describe(const TurnReport& r);

}  // namespace BoardRules
