#pragma once
#include <string>
#include <vector>

#include "game/board/MoveChooser.h"

namespace tools {

class GameDriver;

using Move = BoardRules::Move;
using BoardRules::LegalMoves;

// Plays a move with the pointer, as a player would, and waits for the game (SettleOrAsk).
// False when it did not settle.
bool PlayMove(GameDriver& d, const Move& m);
// Clicks the visible button bound to operation `op` with the pointer, as a player would, and
// waits for the game (SettleOrAsk). False when no such button shows.
bool ClickOperation(GameDriver& d, const std::string& op);
// Answers whatever the game is waiting for that is not a move: the continue offer (declined
// unless `takeContinue`), the level-up popup, the rate-us prompts, the results panel. True when
// it did something.
bool AnswerScreens(GameDriver& d, bool takeContinue);
// A popup of the framework's stack is up (a promotion): the game stands still under it.
bool FrameworkPopupOpen();
// Steps until the game waits for the player: idle, or held still under such a popup, which only
// an answer moves on. False after 120 s of game time.
bool SettleOrAsk(GameDriver& d);

}  // namespace tools
