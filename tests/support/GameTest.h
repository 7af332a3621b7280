#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/board/BoardRules.h"
#include "tools/GameDriver.h"
#include "tools/Monkey.h"
#include "tools/Moves.h"

class GameController;

// What the tests of the game share: the real Play scene run headless by the tools' driver, the
// player's moves and clicks, the board's invariants, and set-ups of a board.
namespace gametest {

using Driver = tools::GameDriver;
using Move = BoardRules::Move;
using tools::AnswerScreens;
using tools::CheckBoard;
using tools::ClickOperation;
using tools::LegalMoves;
using tools::PlayMove;

// Frames of rest after which every bar must stand where the model has it.
constexpr int kSettleFrames = tools::InvariantChecker::kSettleFrames;

using Prefs = std::initializer_list<std::pair<const char*, int>>;

// A normal game (the tutorial seen, plus `prefs` stored before the game loads) through its
// title's cover, opened at once, waiting for its first move. False when it does not get there.
bool StartNormalGame(Driver& d, Prefs prefs = {});

// A row's bars from its picture ("aa.bb.cc", as in scenario scripts).
std::vector<BoardRules::RowBar> Bars(const std::string& picture);
// The board replaced: rows bottom first, then the rows waiting below it.
void SetBoard(GameController* gc, const std::vector<std::string>& rows, const std::vector<std::string>& pending = {});

// A press on cell (x, y), a slide to column `to` and the release, each a frame; the turn is
// left running.
void DragWithoutWaiting(Driver& d, const Move& m);

}  // namespace gametest
