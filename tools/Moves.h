#pragma once
#include <string>
#include <vector>

#include "game/board/MoveChooser.h"

namespace tools {

class GameDriver;

using Move = BoardRules::Move;
using BoardRules::LegalMoves;

// Plays a move with the pointer, as a player would, and waits for the board. False when
// the board did not settle.
bool PlayMove(GameDriver& d, const Move& m);
// Presses and lets go the visible button bound to operation `op` with the pointer, as a player
// would, in two frames. False when no such button shows.
bool PressOperation(GameDriver& d, const std::string& op);
// The same, then waits for the board.
bool ClickOperation(GameDriver& d, const std::string& op);
// Answers whatever the game is waiting for that is not a move: the continue offer (declined
// unless `takeContinue`), the level-up popup, the results panel. True when it did something.
bool AnswerScreens(GameDriver& d, bool takeContinue);

}  // namespace tools
