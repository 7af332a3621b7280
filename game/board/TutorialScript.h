#pragma once
#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/board/BoardRules.h"

// The first game's four scripted moves. The rows themselves come from the row maker's script.
namespace TutorialScript {

constexpr int kOpeningRows = 4;      // scripted rows that rise before the first move
constexpr int kFirstPickColumn = 5;  // the first move may only pick the bar on this column

struct Move {
    int drop;        // the column the held bar must be let go on
    int scriptRows;  // scripted rows that rise after it
    int playRows;    // random rows that rise after those
    int lightX, lightY;  // the bar that glows before the move
};
constexpr int kMoves = 4;
constexpr Move kScript[kMoves] = {
    {3, 1, 0, 5, 1},
    {4, 3, 0, 0, 1},
    {3, 6, 2, 2, 1},
    {4, 0, 0, 6, 4},
};

// The column a held bar must be let go on in this move, -1 outside the script.
inline int DropColumn(int turn) { return turn >= 0 && turn < kMoves ? kScript[turn].drop : -1; }

// Whether the move lets this bar be picked at all (the first move takes only its one bar).
inline bool MayPick(int turn, float barX) {
    return turn != 0 || int(std::floor(barX)) == kFirstPickColumn;
}

// Bars on the board that the move would take: pickable, and able to slide from where they
// are onto the move's column.
inline std::vector<int> MovableBars(const BoardRules::Board& b, int turn) {
    std::vector<int> out;
    int drop = DropColumn(turn);
    if (drop < 0) return out;
    for (int y = 0; y < BoardRules::kHeight; ++y)
        for (int x = 0; x < BoardRules::kWidth; ++x) {
            int id = b.At(x, y);
            if (id < 0 || b.bars[size_t(id)].x != x) continue;
            const BoardRules::Bar& bar = b.bars[size_t(id)];
            if (bar.x == drop || !MayPick(turn, float(bar.x))) continue;
            BoardRules::Span s = BoardRules::FreeSpan(b, id, float(bar.x));
            if (drop >= s.min && drop < s.max) out.push_back(id);
        }
    return out;
}

// The bar to glow for this move: the scripted one when it can make the move, else the movable
// bar nearest to it (a player who dropped another bar where the script wanted still gets a
// move that works), or -1 when no bar can make the move at all.
inline int GlowBar(const BoardRules::Board& b, int turn) {
    if (turn < 0 || turn >= kMoves) return -1;
    std::vector<int> movable = MovableBars(b, turn);
    const Move& m = kScript[turn];
    int scripted = b.At(m.lightX, m.lightY);
    int best = -1, bestDistance = 0;
    for (int id : movable) {
        if (id == scripted) return id;
        const BoardRules::Bar& bar = b.bars[size_t(id)];
        int d = std::abs(bar.x - m.lightX) + std::abs(bar.y - m.lightY);
        if (best < 0 || d < bestDistance) best = id, bestDistance = d;
    }
    return best;
}

}  // namespace TutorialScript
