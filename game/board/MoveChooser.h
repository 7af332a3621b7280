#pragma once
#include <optional>
#include <vector>

#include "game/board/TurnReport.h"

// The greedy player's choice of move, over the board value alone: the bot, the balancing
// simulator and the player's hint all ask the same function, so they never disagree.
namespace BoardRules {

// Every move the player could make now: each bar on the board to each other free column.
std::vector<Move> LegalMoves(const Board& b);

// What a move would leave behind, worked out with the board's own rules on a copy.
struct MoveValue {
    int points = 0;  // scored by the rows (and bombs) the move clears, with the combo
    int rows = 0;    // rows deleted
    int height = 0;  // rows in use afterwards (highest occupied row + 1)
    int holes = 0;   // empty cells with a bar somewhere above them in the same column
    double value = 0;
};
MoveValue EvaluateMove(const Board& b, const Move& m, int combo);
// The legal move with the best value; the first of equals in LegalMoves order. None on an
// empty board.
std::optional<Move> ChooseMove(const Board& b, int combo);

}  // namespace BoardRules
