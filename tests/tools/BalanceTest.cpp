/*
 * Checks the balance simulator, which plays the board by rules alone, against the animated Play
 * scene, and then the tools built on it. PlaySideBySide starts both from one seed, gives both the
 * same move and compares their models as text before each turn, so a failure shows the first turn
 * at which they part. Further tests cover the move chooser, the figures of whole batches, setting
 * parsing, the bootstrap interval and the charts. The last ones run the command line in process,
 * with its files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/storage/Prefs.h"
#include "game/board/GameController.h"
#include "game/rows/Leveling.h"
#include "game/screens/UIPop.h"
#include "tools/Balance.h"
#include "tools/Commands.h"
#include "tools/GameDriver.h"
#include "tools/Moves.h"
#include "tools/Stop.h"
#include "tests/engine/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using tools::BalanceSettings;
using tools::GameFigures;

// Brings the real game to a board that takes a move, answering the screens as the bot does
// (the continue taken, the next game started). False when it gets stuck.
bool ReadyForMove(tools::GameDriver& d) {
    // Only waits that achieve nothing are counted: settling the board or answering a screen leaves
    // `idle` alone. After 120 such waits of 30 frames, 3600 frames in all, the game counts as
    // stuck.
    for (int idle = 0; idle < 120;) {
        GameController* gc = d.game();
        if (!gc) return false;
        if (!d.Idle()) {
            if (!d.RunUntilIdle()) return false;
            continue;
        }
        UIPop* pop = d.popups();
        // The PLAY state alone is not enough, since a popup may be open over the board; it has to
        // be answered first.
        if (gc->CURRENT_STATE == GAME_EVENT_TYPE::PLAY && !(pop && !pop->OpenNumbers().empty())) return true;
        if (tools::AnswerScreens(d, true)) continue;
        d.Step(30);
        ++idle;
    }
    return false;
}

// Every field of a model, the board and its waiting rows as pictures.
std::string Fields(const BoardRules::Model& m) {
    // The text is both the comparison and the failure message, one named value per line. A field
    // added to the model has to be added here too, or a difference in it goes unnoticed.
    std::string s = tools::GameDriver::Picture(m);
    auto add = [&s](const char* name, int v) { s += std::string(name) + " " + std::to_string(v) + "\n"; };
    add("score", m.score);
    add("best", m.best);
    add("combo", m.combo);
    add("xp", m.xp);
    add("stage", m.stage);
    add("xp target", m.xpTarget);
    add("magnets", m.magnets);
    // One line per entry, so lists of different length differ in the text even where their first
    // entries agree.
    for (size_t i = 0; i < m.milestonesDue.size(); ++i) add("milestone due", m.milestonesDue[i]);
    add("game over", m.gameOver);
    add("can continue", m.canContinue);
    add("tutorial", m.tutorial);
    add("tutorial turn", m.tutorialTurn);
    add("tutorial rows", m.tutorialRows);
    return s;
}

std::string Both(const std::string& game, const std::string& rules) {
    return "the Play scene:\n" + game + "the rules-only game:\n" + rules;
}

// The same seed through the animated game and through the simulator, move for move; the
// first turn at which the two boards (with their waiting rows) or scores part is the failure.
std::string PlaySideBySide(uint64_t seed, int moves, const BalanceSettings& s, int* games = nullptr) {
    tools::GameDriver d({.seed = seed});
    if (!d.ok()) return d.error();
    // Has to be stored before the load, so that the scene opens with a normal game.
    eng::Prefs::SetInt("IsTutorial", 100);
    if (!d.LoadGame(nullptr)) return "the game did not load";
    // The game runs one stream of rows through all its games; so does the simulator here.
    eng::Rng rng(seed);
    auto rules = std::make_unique<tools::RulesGame>(rng, s);
    rules->Open();
    // The loop has no condition of its own: it ends at the first difference, when a side cannot go
    // on, or when `moves` turns have been played.
    for (int turn = 0;; ++turn) {
        if (!ReadyForMove(d)) return "turn " + std::to_string(turn) + ": the game got stuck";
        // ReadyForMove has already taken the scene past a lost game and into the next one, so the
        // simulator must start its own next game before the models are compared.
        if (rules->over()) {
            rules->NextGame();
            if (games) ++*games;
        }
        const BoardRules::Model& game = d.game()->model();
        std::string a = Fields(game), b = Fields(rules->model());
        if (a != b) return "turn " + std::to_string(turn) + ": the models differ\n" + Both(a, b);
        // Tested after the comparison, so the outcome of the last move is checked too: 400 moves
        // give 401 comparisons.
        if (turn == moves) return "";
        // Chosen from the scene's model, but the models have just compared equal, so the move fits
        // both sides.
        std::optional<tools::Move> m = tools::ChooseMove(game.board, game.combo);
        if (!m) return "turn " + std::to_string(turn) + ": no move";
        tools::Move move = *m;
        if (!tools::PlayMove(d, move)) return "turn " + std::to_string(turn) + ": the board did not settle";
        rules->Play(move);
    }
}

// The start settings outlive a test. Clearing them in a destructor keeps them from the following
// tests however the test body is left.
struct RowSettingsGuard {
    ~RowSettingsGuard() { Leveling::StartSettings().clear(); }
};

TEST(Balance, AgreesWithThePlaySceneTurnForTurn) {
    // Starts at 1 for the game already open; PlaySideBySide adds one for each game begun after it.
    int games = 1;
    EXPECT_EQ(PlaySideBySide(3, 400, {}, &games), "");
    EXPECT_GE(games, 2) << "a lost game, its continue and the next game are compared too";
}

TEST(Balance, AgreesWithThePlaySceneWithBombsAndStones) {
    RowSettingsGuard guard;
    // Set before PlaySideBySide loads the scene; the simulator gets the same chances through its
    // own settings below.
    Leveling::StartSettings() = {{"rows_bomb_chance", 0.08}, {"rows_stone_chance", 0.15}};
    BalanceSettings s;
    s.rows.bombChance = 0.08f;  // the game holds them as floats
    s.rows.stoneChance = 0.15f;
    EXPECT_EQ(PlaySideBySide(11, 250, s), "");
}

// The chooser takes short cuts on plain rows; weighing every move in full must pick the same.
TEST(Balance, ChooserPicksAsWeighingEveryMoveInFull) {
    BalanceSettings s;
    s.rows.bombChance = 0.06;
    s.rows.stoneChance = 0.12;
    int turns = 0;
    for (uint64_t seed : {1, 2, 3}) {
        // Each seed is played twice: with 0 both chances vanish and the rows are plain, with 1
        // bombs and stones turn up at the chances set above.
        for (double special : {0.0, 1.0}) {
            BalanceSettings t = s;
            t.rows.bombChance *= special;
            t.rows.stoneChance *= special;
            eng::Rng rng(seed);
            tools::RulesGame game(rng, t);
            game.Open();
            for (int turn = 0; !game.over() && turn < 150; ++turn, ++turns) {
                const BoardRules::Model& m = game.model();
                std::optional<tools::Move> full;
                double bestValue = 0;
                for (const tools::Move& mv : tools::LegalMoves(m.board)) {
                    double v = tools::EvaluateMove(m.board, mv, m.combo).value;
                    // Strictly greater, so the first of equally good moves is kept: values 3, 5, 5
                    // pick the second move. ChooseMove has to settle ties the same way to pass.
                    if (!full || v > bestValue) full = mv, bestValue = v;
                }
                std::optional<tools::Move> quick = tools::ChooseMove(m.board, m.combo);
                ASSERT_EQ(quick.has_value(), full.has_value());
                ASSERT_TRUE(*quick == *full) << "seed " << seed << " turn " << turn << "\n"
                                             << tools::GameDriver::Picture(m);
                game.Play(*quick);
            }
        }
    }
    // Six runs of at most 150 turns can give 900; this makes sure that early losses did not leave
    // too little compared.
    EXPECT_GT(turns, 600);
}

// Compares the figures field by field; a new figure needs a term here before the tests of
// repeatability can see it.
bool Same(const GameFigures& a, const GameFigures& b) {
    return a.seed == b.seed && a.score == b.score && a.moves == b.moves && a.stage == b.stage && a.rows == b.rows &&
           a.bombs == b.bombs && a.stoneHits == b.stoneHits && a.continues == b.continues &&
           a.warningTurn == b.warningTurn && a.capped == b.capped;
}

TEST(Balance, TheSameFiguresWhateverTheJobs) {
    BalanceSettings s;
    s.rows.bombChance = 0.05;
    auto one = tools::SimulateGames(24, 40, s, 1);
    auto four = tools::SimulateGames(24, 40, s, 4);
    ASSERT_EQ(one.size(), 24u);
    ASSERT_EQ(four.size(), 24u);
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_TRUE(Same(one[i], four[i])) << "game " << i;
        // Results stay in seed order however the jobs finish, and a game depends on its seed and
        // settings alone: game 5 has seed 45, and playing seed 45 by itself gives the same
        // figures.
        EXPECT_EQ(one[i].seed, 40 + i);
        EXPECT_TRUE(Same(one[i], tools::SimulateGame(40 + i, s, 100000))) << "game " << i << " on its own";
    }
}

TEST(Balance, FiguresFollowTheSettings) {
    // Sums one figure, named by a member pointer, over 30 games. The seeds are the same for each
    // call, so two totals differ only through the settings.
    auto total = [](const BalanceSettings& s, int GameFigures::*field) {
        long sum = 0;
        for (const auto& g : tools::SimulateGames(30, 1, s, 2)) sum += g.*field;
        return sum;
    };
    BalanceSettings plain, bombs, stones, quick;
    bombs.rows.bombChance = 0.1;
    stones.rows.stoneChance = 0.2;
    quick.xpTarget = 20;
    EXPECT_EQ(total(plain, &GameFigures::bombs), 0);
    EXPECT_EQ(total(plain, &GameFigures::stoneHits), 0);
    EXPECT_GT(total(bombs, &GameFigures::bombs), 0);
    EXPECT_GT(total(stones, &GameFigures::stoneHits), 0);
    EXPECT_GT(total(quick, &GameFigures::stage), total(plain, &GameFigures::stage));
    for (const auto& g : tools::SimulateGames(30, 1, plain, 1)) {
        EXPECT_FALSE(g.capped);
        EXPECT_EQ(g.continues, 1) << "every lost game took its one continue";
        EXPECT_GT(g.warningTurn, 0);
        // The warning has to come within the game: not before its first move and not after its
        // last.
        EXPECT_LE(g.warningTurn, g.moves);
    }
}

TEST(Balance, ParsesSettings) {
    // The length weights take exactly four parts, none negative. 0/0/0/1 passes while 1/0/0/0 is
    // refused, because no row can be made from it. The long xp_target does not fit a 32-bit int.
    struct Case {
        const char* key;
        const char* value;
        bool ok;
    } cases[] = {
        {"rows_bomb_chance", "0.25", true},   {"rows_stone_chance", "1", true},
        {"rows_bomb_chance", "1.5", false},   {"rows_bomb_chance", "", false},
        {"rows_stone_chance", "nan", false},  {"rows_length_weights", "45/30/17/8", true},
        {"rows_length_weights", "0/0/0/1", true}, {"rows_length_weights", "1/0/0/0", false},
        {"rows_length_weights", "0/0/0/0", false}, {"rows_length_weights", "45/30/17", false},
        {"rows_length_weights", "45/30/17/8/1", false}, {"rows_length_weights", "-1/30/17/8", false},
        {"xp_target", "40", true},            {"xp_target", "0", false},
        {"xp_target", "99999999999", false},  {"gridWidth", "4", false},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so an error left by one cannot count against the next.
        BalanceSettings s;
        std::string error;
        EXPECT_EQ(tools::ParseBalanceSetting(c.key, c.value, s, error), c.ok) << c.key << "=" << c.value << ": " << error;
        EXPECT_EQ(error.empty(), c.ok) << c.key << "=" << c.value;
    }
    BalanceSettings s;
    std::string error;
    ASSERT_TRUE(tools::ParseBalanceSetting("rows_length_weights", "10/20/30/40", s, error));
    EXPECT_EQ(s.rows.weights, (RowPlan::LengthWeights{10, 20, 30, 40}));
}

TEST(Balance, BootstrapIntervalOfTheMeanDifference) {
    // With no spread in either sample, each resample has means 10 and 15, so both ends of the
    // interval must be exactly 5.
    std::vector<int> tens(50, 10), fifteens(50, 15);
    tools::Interval same = tools::BootstrapMeanDifference(tens, fifteens, 500, 1);
    EXPECT_DOUBLE_EQ(same.low, 5);
    EXPECT_DOUBLE_EQ(same.high, 5);
    std::vector<int> a, b;
    for (int i = 0; i < 200; ++i) {
        a.push_back(i % 20);
        b.push_back(i % 20 + (i % 2));  // half a point higher on average
    }
    // The means are 9.5 and 10. Both samples spread by about 5.8, so for independent draws the
    // standard error of the difference is about 0.58 and a 95% interval about 2.3 wide, which fits
    // under the limit of 3.
    tools::Interval d = tools::BootstrapMeanDifference(a, b, 1000, 7);
    EXPECT_LT(d.low, 0.5);
    EXPECT_GT(d.high, 0.5);
    EXPECT_LT(d.high - d.low, 3);
    // The same seed must repeat the resampling exactly, hence the plain equality on doubles.
    tools::Interval again = tools::BootstrapMeanDifference(a, b, 1000, 7);
    EXPECT_EQ(d.low, again.low);
    EXPECT_EQ(d.high, again.high);
}

// The survival curve's last point: the share of games alive after the longest game's moves.
double LastY(const std::string& svg) {
    // For points="60,64 700,390"/> the text is cut at the closing quote and the number after the
    // last comma, 390, is read. This needs the points to be the last attribute of the first
    // polyline.
    size_t end = svg.find("\"/>", svg.find("<polyline"));
    std::string pts = svg.substr(0, end);
    pts = pts.substr(pts.find_last_of(',', pts.size() - 2) + 1);
    return std::stod(pts);
}

TEST(Balance, SurvivalCountsCappedGamesAsAlive) {
    std::vector<GameFigures> games(4);
    // The games last 10, 20, 30 and 40 moves.
    for (int i = 0; i < 4; ++i) games[size_t(i)].moves = 10 * (i + 1);
    std::string all = tools::SurvivalSvg(games);
    EXPECT_NE(all.find("Survival (4 games)"), std::string::npos);
    EXPECT_NE(all.find(">40</text>"), std::string::npos) << "the moves axis reaches the longest game";
    const double bottom = 390, height = 326;  // the plot area of every chart
    EXPECT_DOUBLE_EQ(LastY(all), bottom) << "every game ended";
    games[3].capped = true;
    // One game of four is still alive at the end, so the curve stops a quarter of the way up: 390
    // - 0.25 * 326 = 308.5, as y grows downwards.
    EXPECT_DOUBLE_EQ(LastY(tools::SurvivalSvg(games)), bottom - 0.25 * height);
    // With no games a share would be 0 / 0, which prints as nan and spoils the drawing.
    EXPECT_EQ(tools::SurvivalSvg({}).find("nan"), std::string::npos);
    EXPECT_EQ(tools::StageOverGamesSvg({}).find("nan"), std::string::npos);
}

class BalanceFiles : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(folder.ok()); }
    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Run(std::vector<std::string> args, std::string& out, std::string& err) {
        // The program name goes in before the pointers are taken, since inserting can move the
        // strings they point to.
        args.insert(args.begin(), "marrowfen");
        std::vector<const char*> argv;
        for (auto& a : args) argv.push_back(a.c_str());
        std::ostringstream o, e;
        tools::CommandLine c = tools::ParseCommandLine(int(argv.size()), argv.data(), o, e);
        // An exit code of 0 or more means that parsing has already settled the outcome, and the
        // command is not run.
        int code = c.exitCode >= 0 ? c.exitCode : tools::RunCommand(c, o, e);
        out = o.str();
        err = e.str();
        return code;
    }
    // Declared before `dir`, which is built from its path: members are initialised in order of
    // declaration.
    enginetest::TempFolder folder{"marrowfen-balance"};
    fs::path dir{folder.path()};
};

TEST_F(BalanceFiles, WritesTheFiguresAndComparesTwoSettings) {
    std::string out, err;
    ASSERT_EQ(Run({"balance", "--games", "40", "--seed", "5", "--out", (dir / "a").string()}, out, err), 0) << err;
    auto line = nlohmann::json::parse(out);
    EXPECT_EQ(line["games"], 40);
    EXPECT_FALSE(line.contains("scores")) << "the scores go to summary.json, not the terminal";
    std::string csv = Read(dir / "a" / "games.csv");
    // Forty games and the header line.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 41);
    // Searching backwards from position 0 can only match at the very start. The first game is
    // number 1 and has the seed given on the command line.
    EXPECT_EQ(csv.rfind("game,seed,score,moves,stage,rows,bombs,stone_hits,continues,warning_turn\n1,5,", 0), 0u);
    for (const char* svg : {"scores.svg", "stages.svg", "survival.svg"}) {
        std::string text = Read(dir / "a" / svg);
        EXPECT_NE(text.find("<svg"), std::string::npos) << svg;
        EXPECT_EQ(text.find("nan"), std::string::npos) << svg;
    }
    EXPECT_EQ(nlohmann::json::parse(Read(dir / "a" / "summary.json"))["scores"].size(), 40u);

    // The same seeds as the first run, with other row lengths; the job count differs too, which
    // does not change the figures.
    ASSERT_EQ(Run({"balance", "--games", "40", "--seed", "5", "--jobs", "3", "--set", "rows_length_weights=10/20/30/40",
                   "--out", (dir / "b").string()},
                  out, err),
              0)
        << err;
    EXPECT_NE(out.find("rows_length_weights=10/20/30/40"), std::string::npos);
    ASSERT_EQ(Run({"balance", "--compare", (dir / "a" / "summary.json").string(), (dir / "b" / "summary.json").string()},
                  out, err),
              0)
        << err;
    EXPECT_NE(out.find("mean score: A "), std::string::npos) << out;
    EXPECT_NE(out.find("95% interval ["), std::string::npos) << out;
    EXPECT_NE(out.find("B: 40 games, rows_length_weights=10/20/30/40"), std::string::npos) << out;

    // Not a summary: one line, exit 1, nothing printed as if compared.
    std::ofstream(dir / "bad.json") << "{\"games\": 3}";
    EXPECT_EQ(Run({"balance", "--compare", (dir / "a" / "summary.json").string(), (dir / "bad.json").string()}, out, err),
              1);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("is not a balance summary"), std::string::npos) << err;
}

TEST_F(BalanceFiles, AStoppedRunWritesNothing) {
    // The signal is raised from within the run, at its own stop check, so the test does not depend
    // on timing.
    tools::SetBeforeStopCheck([] { std::raise(SIGINT); });
    std::string out, err;
    int code = Run({"balance", "--games", "5", "--out", (dir / "c").string()}, out, err);
    // Taken out before the checks, so that no later run in this process is interrupted.
    tools::SetBeforeStopCheck(nullptr);
    // 128 plus 2, the number of SIGINT: the shell's convention for a run ended by a signal.
    EXPECT_EQ(code, 130);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("stopped by SIGINT"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "c" / "games.csv"));
}

TEST(BalanceCommandLine, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"balance", "--games", "0"}, "--games"},
        {{"balance", "--jobs", "257"}, "--jobs"},
        {{"balance", "--set", "rows_length_weights=1/0/0/0"}, "no row can be made"},
        {{"balance", "--set", "speed=3"}, "unknown setting"},
        {{"balance", "--frames", "10"}, "balance does not take --frames"},
        {{"balance", "--data-dir", "/tmp/x"}, "balance does not take --data-dir"},
        {{"balance", "--compare", "a.json"}, "--compare"},
        {{"balance", "--compare", "a.json", "b.json", "--games", "5"}, "--compare reads two summaries"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "marrowfen");
        std::vector<const char*> argv;
        for (auto& a : args) argv.push_back(a.c_str());
        std::ostringstream o, e;
        tools::CommandLine cl = tools::ParseCommandLine(int(argv.size()), argv.data(), o, e);
        // The parser alone refuses these, and no command is run. With the program name in front,
        // args[2] is the option under test.
        EXPECT_EQ(cl.exitCode, 2) << args[2];
        EXPECT_NE(e.str().find(c.says), std::string::npos) << e.str();
    }
    // The game's own --set still knows only the game's settings.
    const char* game[] = {"marrowfen", "--set", "xp_target=5"};
    std::ostringstream o, e;
    EXPECT_EQ(tools::ParseCommandLine(3, game, o, e).exitCode, 2);
}

}  // namespace
