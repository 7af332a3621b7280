#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/board/MoveChooser.h"
#include "game/rows/RowPlan.h"
#include "game/rows/RowSource.h"

namespace tools {

// What a designer may change for a balancing run: the rows' length weights and special-bar
// chances, and the experience that completes a stage.
struct BalanceSettings {
    RowPlan::Settings rows;
    int xpTarget = kExperienceTarget;
};
// KEY=VALUE of `balance --set`: rows_bomb_chance and rows_stone_chance (0 to 1),
// rows_length_weights (four whole numbers for lengths 1 to 4, e.g. 45/30/17/8) and
// xp_target (1 to 1000000). False with a one-line reason.
bool ParseBalanceSetting(const std::string& key, const std::string& text, BalanceSettings& s, std::string& error);

// One game's figures. `warningTurn` is the move after which the stack first stood in the
// warning row (0: never).
struct GameFigures {
    uint64_t seed = 0;
    int score = 0, moves = 0, stage = 1, rows = 0, bombs = 0, stoneHits = 0, continues = 0, warningTurn = 0;
    bool capped = false;  // stopped at the move limit, still alive
};

// Games on the board value alone, turn for turn as the Play scene plays them (the same turn
// functions): the opening, then one turn per move, the one continue always taken. No scene, no
// waits.
class RulesGame {
public:
    RulesGame(eng::Rng& rng, const BalanceSettings& s);
    // The opening rows and their settling.
    void Open();
    // One turn with the given move; the continue is taken when the stack reaches the top.
    void Play(const BoardRules::Move& m);
    // After a lost game: the next one, with the experience, stage, best and magnets it keeps.
    void NextGame();
    bool over() const { return over_; }
    const BoardRules::Model& model() const { return model_; }
    const GameFigures& figures() const { return figures_; }

private:
    void Count(const BoardRules::TurnReport& r);
    // Drops the ids of bars that left the board: the value stays small and quick to copy.
    void Compact();

    class PlannedRows : public RowSource {
    public:
        PlannedRows(eng::Rng& rng, const RowPlan::Settings& s) : rng_(rng), settings_(s) {}
        std::vector<Rows::Bar> NextRow() override { return RowPlan::MakeRow(rng_, settings_); }
        std::vector<Rows::Bar> NextTutorialRow() override { return {}; }

    private:
        eng::Rng& rng_;
        RowPlan::Settings settings_;
    };

    BalanceSettings settings_;
    PlannedRows rows_;
    BoardRules::Model model_;
    GameFigures figures_;
    bool over_ = false;
};

// A whole game from `seed` with the bot's moves, up to `maxMoves` moves.
GameFigures SimulateGame(uint64_t seed, const BalanceSettings& s, int maxMoves);
// Games seed, seed + 1, ...; on `jobs` threads (0: every core); the same figures for any jobs.
std::vector<GameFigures> SimulateGames(int games, uint64_t seed, const BalanceSettings& s, int jobs);

struct BalanceOptions {
    int games = 1000;
    uint64_t seed = 1;
    std::string outDir;  // empty: no files
    BalanceSettings settings;
    std::vector<std::string> settingLines;  // the --set arguments as given, for the summary
    int jobs = 1;
    std::string compareA, compareB;  // both set: compare two summaries instead of playing
};
// `marrowfen balance`: a summary JSON line on `out`; with an out folder games.csv,
// summary.json (the line with every score) and three SVG plots. Exit 0, 1 when a file cannot
// be written or read.
int RunBalance(const BalanceOptions& o, std::ostream& out, std::ostream& err);
// `balance --compare A B`: the means of both and B - A, with a bootstrap 95 % interval of the
// mean score's difference (fixed seed, so the same files print the same interval).
int CompareBalance(const std::string& a, const std::string& b, std::ostream& out, std::ostream& err);

struct Interval {
    double low = 0, high = 0;
};
Interval BootstrapMeanDifference(const std::vector<int>& a, const std::vector<int>& b, int resamples, uint64_t seed);

// The pictures on their own (tests and the summary share them).
std::string StageOverGamesSvg(const std::vector<GameFigures>& games);
std::string SurvivalSvg(const std::vector<GameFigures>& games);

}  // namespace tools
