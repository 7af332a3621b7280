#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "game/board/MoveChooser.h"
#include "tools/Moves.h"

namespace tools {

class GameDriver;

// The strategy lives with the board rules, where the hint and the simulator use it too.
using BoardRules::ChooseMove;
using BoardRules::EvaluateMove;
using BoardRules::MoveValue;

struct BotGame {
    int score = 0, moves = 0, stage = 1, continues = 0;
};
struct BotRun {
    std::vector<BotGame> games;  // finished games
    int moves = 0;
    std::string error;           // set when the game stopped answering
};
// Plays greedy moves on the loaded game until `games` games have ended or `maxMoves` moves
// were made (0: no limit). Takes the continue offer whenever it is open; starts the next game
// from the results panel.
BotRun PlayBot(GameDriver& d, int games, int maxMoves = 0);

struct BotOptions {
    int games = 10;
    uint64_t seed = 1;
    std::string outDir = ".";
    std::string dataDir;  // empty: a fresh temporary folder, removed afterwards
    std::string daily;    // "YYYY-MM-DD": the day's game, once, instead of `games` games
    std::string record;   // with `daily`: where the game's recording of it goes
};
// `marrowfen bot`: one JSON summary line on `out`, scores.svg and games.csv in outDir.
// Exit 0, or 1 when the game got stuck or the files could not be written.
int RunBot(const BotOptions& o, std::ostream& out, std::ostream& err);
// `marrowfen bot --daily YYYY-MM-DD [--record FILE]`: the bot plays that day's game from DAILY
// on the title, as a player would, and copies the recording the game kept. One JSON line:
// daily, score, stage, moves, counted, recording. Exit 0; 1 when the game got stuck or the
// file could not be written.
int RunDailyBot(const BotOptions& o, std::ostream& out, std::ostream& err);

// The histogram picture on its own (tests and the summary share it).
std::string ScoreHistogramSvg(const std::vector<int>& scores);

}  // namespace tools
