#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/rows/RowBar.h"

// The board's decisions as plain functions over a grid value. GameController's routines call
// them and animate the outcome; the bot, the monkey and the tests call the same functions.
namespace BoardRules {

constexpr int kWidth = 8;
constexpr int kHeight = 12;
constexpr int kWarningRow = 8;
constexpr int kEndRow = 9;
constexpr int kContinueLow = 2, kContinueHigh = 7;

struct Bar {
    int x = 0, y = 0;  // leftmost cell
    int length = 1;    // 1..4
    bool bomb = false;
    bool hard = false;
    int hardCounter = 1;  // hits a stone bar can still absorb
    bool stoneActive() const { return hard && hardCounter >= 1; }
};

// Bars and the cell -> bar map. A bar lives in one row; its cells are (x .. x+length-1, y).
// A bar's index is its id for as long as the board lives: removing a bar empties its cells
// and leaves the index unused. Bars waiting below the board are kept here too, without cells.
struct Board {
    std::vector<Bar> bars;
    std::array<int, kWidth * kHeight> cells;  // bar index, or -1
    Board() { cells.fill(-1); }

    int At(int x, int y) const {
        return (x < 0 || y < 0 || x >= kWidth || y >= kHeight) ? -1 : cells[y * kWidth + x];
    }
    void Set(int x, int y, int bar) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) cells[y * kWidth + x] = bar;
    }
    // Adds a bar and marks its cells; returns its index.
    int Add(const Bar& b);
    void Remove(int bar);  // empties its cells (the index stays valid, unused)
    bool RowEmpty(int y) const;
    bool RowFull(int y) const;
    // Cells of a bar as the grid holds them, left to right.
    std::vector<std::pair<int, int>> CellsOf(int bar) const;
};

// Columns the held bar's leftmost cell may take: [min, max). The bar cannot jump over others.
struct Span {
    int min = 0, max = kWidth;
};
Span FreeSpan(const Board& b, int bar, float x0);
// Slides a bar along its row to start at column `to`.
void MoveBar(Board& b, int bar, int to);

// One bottom-up pass: every bar with free cells under all of its cells falls as far as it can.
// The board is updated; the falls come back in the order they were decided.
struct Fall {
    int bar;
    int drop;
    int y;  // the row it lands in
};
std::vector<Fall> Settle(Board& b);

// Distinct bars, rows from the bottom, each row from the left.
std::vector<int> CollectBars(const Board& b);
// Distinct bars with a cell in rows lo..hi, each column from the left, rows upwards.
std::vector<int> CollectBarsInRows(const Board& b, int lo, int hi);

int BarPoints(int length, int combo);

// What one pass of row deletion does, in the order it happens.
struct DeletePlan {
    std::vector<int> rows;          // full rows, bottom first
    std::vector<int> comboAtRow;    // the combo counter right after each row was counted
    int combo = 0;                  // combo after the pass
    enum class Outcome { StoneHit, Armed, Removed };
    struct Hit {
        int bar;
        Outcome outcome;
        int points = 0;  // Removed only
    };
    std::vector<Hit> rowHits;  // the deletion list, duplicates removed
    int rowPoints = 0;
    bool rowStoneHit = false;
    enum class BlastOutcome { StoneHit, Burn, Destroyed };
    struct Blast {
        int bar;
        BlastOutcome outcome;
        int points = 0;
    };
    std::vector<Blast> blast;  // the bomb phase, empty when no bomb goes off
    int blastPoints = 0;
    bool blastStoneHit = false;
    bool empty() const { return rows.empty(); }
};
// Plans the deletion of every full row and the bomb chain they set off. The board is not
// changed; ApplyDelete carries the plan out (DeleteRows in BoardModel.h does both and scores).
DeletePlan PlanDelete(const Board& b, int comboBefore);
void ApplyDelete(Board& b, const DeletePlan& plan);

// A rise: every bar moves up one row. Bars in the top row would leave the grid; they are
// pushed out (returned) instead of being written outside it.
std::vector<int> Rise(Board& b);

// Text form used by tools and tests: 8 characters a row, '.' empty, a run of one character is
// one bar; lowercase ordinary, uppercase stone, digits bombs.
using RowBar = Rows::Bar;
bool ParseRow(const std::string& picture, std::vector<RowBar>& out, std::string* error);
// Letters per kind are given in scan order by the caller through the counters.
std::string RowPicture(const Board& b, int y, int& ordinary, int& stone, int& bomb);
// The picture's bar boundaries and kinds, ignoring the letters.
std::string RowShape(const std::vector<RowBar>& bars);

}  // namespace BoardRules
