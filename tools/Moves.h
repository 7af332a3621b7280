#pragma once
#include <string>
#include <vector>

#include "game/board/BoardRules.h"

namespace tools {

class GameDriver;

struct Move {
    int x, y;  // the bar's leftmost cell
    int to;    // its new leftmost column
};

// Every move the player could make now: each bar on the board to each other free column.
std::vector<Move> LegalMoves(const BoardRules::Board& b);
// Plays a move with the pointer, as a player would, and waits for the board. False when
// the board did not settle.
bool PlayMove(GameDriver& d, const Move& m);
// Clicks the visible button bound to operation `op` with the pointer, as a player would, and
// waits for the board. False when no such button shows.
bool ClickOperation(GameDriver& d, const std::string& op);
// Answers whatever the game is waiting for that is not a move: the continue offer (declined
// unless `takeContinue`), the level-up popup, the results panel. True when it did something.
bool AnswerScreens(GameDriver& d, bool takeContinue);

}  // namespace tools
