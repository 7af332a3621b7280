/*
 * Plays many games by the rules alone, without screens, and turns them into figures for judging
 * row and experience settings. RunBalance has SimulateGames spread the games over threads; each
 * SimulateGame feeds a RulesGame the moves that BoardRules::ChooseMove picks until the game is
 * lost or capped. The resulting GameFigures become one JSON line and, with an output folder, a
 * CSV, a summary and charts. CompareBalance reads two such summaries back and puts a bootstrap
 * interval on the difference of their mean scores. Each game has its own seed, so the number of
 * threads does not change the results.
 */
#include "tools/Balance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/storage/DataFolder.h"
#include "tools/Bot.h"
#include "tools/CommandLine.h"
#include "tools/InputFile.h"
#include "tools/Stop.h"
#include "tools/SvgChart.h"

namespace tools {

namespace {

// strtod stops at the first character it cannot use, so end must have reached the end of the text:
// "0.5x" is refused. It also accepts "nan" and "inf", which isfinite turns away. v may be
// overwritten even when the result is false.
bool ParseChance(const std::string& text, double& v) {
    char* end = nullptr;
    v = text.empty() ? NAN : std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(v) && v >= 0 && v <= 1;
}

// Takes digits only, so signs and spaces are refused. Nine characters at most keep strtol in range
// even where long has 32 bits; leading zeros count towards the nine.
bool ParseCount(const std::string& text, long lo, long hi, long& v) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    v = std::strtol(text.c_str(), nullptr, 10);
    return v >= lo && v <= hi;
}

}  // namespace

// Each branch parses into locals and assigns at its end, so a refused value sets error and leaves
// s as it was.
bool ParseBalanceSetting(const std::string& key, const std::string& text, BalanceSettings& s, std::string& error) {
    if (key == "rows_bomb_chance" || key == "rows_stone_chance") {
        double v = 0;
        if (!ParseChance(text, v)) {
            error = "the value is not a number from 0 to 1";
            return false;
        }
        (key == "rows_bomb_chance" ? s.rows.bombChance : s.rows.stoneChance) = v;
        return true;
    }
    if (key == "rows_length_weights") {
        // In "45/30/17/8" the pieces start at 0, 3, 6 and 9. The last piece takes the rest of the
        // text, so "1/2/3/4/5" leaves "4/5" there and ParseCount refuses its slash. With too few
        // numbers find returns npos.
        RowPlan::LengthWeights w{};
        size_t start = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            size_t end = i + 1 < w.size() ? text.find('/', start) : text.size();
            long v = 0;
            if (end == std::string::npos || !ParseCount(text.substr(start, end - start), 0, 1000000, v)) {
                error = "the value is not four whole numbers from 0 to 1000000 like 45/30/17/8";
                return false;
            }
            w[i] = int(v);
            start = end + 1;
        }
        // Weights that are valid one by one can still be unusable together, so the whole set is
        // checked before it is stored.
        if (!RowPlan::UsableWeights(w)) {
            error = "no row can be made with these weights (lengths 2 to 4 need a share)";
            return false;
        }
        s.rows.weights = w;
        return true;
    }
    if (key == "xp_target") {
        long v = 0;
        if (!ParseCount(text, 1, 1000000, v)) {
            error = "the value is not a whole number from 1 to 1000000";
            return false;
        }
        s.xpTarget = int(v);
        return true;
    }
    error = "unknown setting (rows_bomb_chance, rows_stone_chance, rows_length_weights, xp_target)";
    return false;
}

// ---- the rules-only game -------------------------------------------------------------------

RulesGame::RulesGame(eng::Rng& rng, const BalanceSettings& s) : settings_(s), rows_(rng, s.rows) {
    model_.xpTarget = s.xpTarget;
    model_.best = 0;
}

// Adds the deletions of one report to the running figures and passes over steps of other types.
// Stone hits come from both full rows and blasts; each comparison adds 0 or 1. The stage is kept
// as a maximum, so it never falls within a game.
void RulesGame::Count(const BoardRules::TurnReport& r) {
    using Outcome = BoardRules::DeletePlan::Outcome;
    using BlastOutcome = BoardRules::DeletePlan::BlastOutcome;
    for (const BoardRules::TurnStep& step : r.steps) {
        const auto* d = std::get_if<BoardRules::Deleted>(&step);
        if (!d) continue;
        figures_.rows += int(d->plan.rows.size());
        for (const auto& h : d->plan.rowHits) figures_.stoneHits += h.outcome == Outcome::StoneHit;
        for (const auto& b : d->plan.blast) {
            figures_.stoneHits += b.outcome == BlastOutcome::StoneHit;
            figures_.bombs += b.outcome == BlastOutcome::Burn;
        }
    }
    figures_.stage = std::max(figures_.stage, model_.stage);
}

// Called once before the first Play; NextGame calls it itself. The stage starts from the model's,
// since Count can only raise it.
void RulesGame::Open() {
    figures_.stage = model_.stage;
    Count(BoardRules::PlayOpening(model_, rows_));
    Compact();
}

// Plays one move and settles what follows. moves is raised before the warning is looked at, so a
// warning after the first move is stored as 1 and 0 is left to mean none. A lost game is continued
// whenever the model allows it; a loss without that sets over_, and later calls do nothing. The
// score is read after any continue.
void RulesGame::Play(const BoardRules::Move& m) {
    if (over_) return;
    Count(BoardRules::PlayTurn(model_, m, rows_));
    ++figures_.moves;
    if (figures_.warningTurn == 0 && BoardRules::WarningShown(model_)) figures_.warningTurn = figures_.moves;
    if (model_.gameOver) {
        if (model_.canContinue) {
            ++figures_.continues;
            Count(BoardRules::PlayContinue(model_));
        } else {
            over_ = true;
        }
    }
    figures_.score = model_.score;
    Compact();
}

// Keeps the settings and rows_ and clears the figures before Open, which already counts the
// opening's deletions.
void RulesGame::NextGame() {
    BoardRules::NewGame(model_);
    figures_ = {};
    over_ = false;
    Open();
}

// Bars are known by their index in board.bars. This rebuilds the list from the bars still on the
// board or waiting in pending, so it does not grow with the length of the game. Pending rows get
// the ids that Add returns; ids held from before the call are no longer valid.
void RulesGame::Compact() {
    const BoardRules::Board& old = model_.board;
    BoardRules::Board b;
    for (int id : BoardRules::CollectBars(old)) b.Add(old.bars[size_t(id)]);
    for (auto& row : model_.pending)
        for (int& id : row) id = b.Add(old.bars[size_t(id)]);
    // old refers to model_.board, so the move has to wait until the pending bars are copied too.
    model_.board = std::move(b);
}

// The generator belongs to this one game, so any game of a run can be replayed alone from the seed
// in its figures.
GameFigures SimulateGame(uint64_t seed, const BalanceSettings& s, int maxMoves) {
    eng::Rng rng(seed);
    RulesGame game(rng, s);
    game.Open();
    while (!game.over() && game.figures().moves < maxMoves) {
        std::optional<BoardRules::Move> m = BoardRules::ChooseMove(game.model().board, game.model().combo);
        if (!m) break;  // an empty board has no move; it cannot happen after a refill
        game.Play(*m);
    }
    GameFigures f = game.figures();
    f.seed = seed;
    // Leaving the loop in any way but a loss counts as capped. A game lost on its very last
    // allowed move is over, so it does not.
    f.capped = !game.over();
    return f;
}

// Game i uses seed + i and writes only slot i: from seed 10, three games use 10, 11 and 12,
// whichever thread plays them. After a stop signal the unplayed slots hold default figures, so the
// caller must check for the stop before using the result.
std::vector<GameFigures> SimulateGames(int games, uint64_t seed, const BalanceSettings& s, int jobs) {
    // A long game is a good game, not a hang: the limit only bounds a setting that never loses.
    constexpr int kMaxMoves = 100000;
    std::vector<GameFigures> out(size_t(std::max(0, games)));
    // hardware_concurrency may return 0, hence the lower limit of 1. There are never more workers
    // than games: 8 jobs for 3 games become 3, two new threads and the calling one.
    if (jobs <= 0) jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::max(1, std::min(jobs, games));
    std::atomic<int> next{0};
    // A stop signal ends every worker before its next game; the caller reports the stop.
    auto work = [&] {
        // The stop is checked first, so a stopping worker takes no number; fetch_add gives each
        // index to one worker only.
        for (int i; !StopSignal() && (i = next.fetch_add(1)) < games;)
            out[size_t(i)] = SimulateGame(seed + uint64_t(i), s, kMaxMoves);
    };
    std::vector<std::thread> threads;
    for (int j = 1; j < jobs; ++j) threads.emplace_back(work);
    work();
    // The workers use this function's locals by reference, so they must all end before it returns.
    for (auto& t : threads) t.join();
    return out;
}

// ---- figures and pictures ------------------------------------------------------------------

namespace {

std::string Fmt(double v) { return svg::Num(v); }

// scale is ten to the power of the decimals kept: Round(12.34, 10) is round(123.4) / 10, or 12.3.
double Round(double v, double scale) { return std::round(v * scale) / scale; }

using svg::NiceStep;

// Adds in double, so many large scores cannot overflow an int. An empty list gives 0, which
// mean_warning_turn shows when no game was warned.
double Mean(const std::vector<int>& v) {
    double sum = 0;
    for (int x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

// A line chart of y over x, both from 0; `points` in x order.
std::string LineChartSvg(const std::string& title, const std::string& xLabel, const std::string& yLabel,
                         const std::vector<std::pair<double, double>>& points, double yMax) {
    const svg::Frame f;
    const double left = f.left, top = f.top, pw = f.pw(), ph = f.ph();
    double xMax = 1;
    for (auto& p : points) xMax = std::max(xMax, p.first);
    // Ends the axis on a whole step: for a largest x of 87 and a step of 20 it becomes ceil(4.35)
    // * 20 = 100.
    const double xStep = NiceStep(xMax / 5);
    xMax = std::ceil(xMax / xStep) * xStep;
    yMax = std::max(yMax, 1e-9);
    auto X = [&](double v) { return left + v / xMax * pw; };
    // SVG's y grows downwards, so 0 lies at top + ph and yMax at top.
    auto Y = [&](double v) { return top + ph - v / yMax * ph; };
    std::string s = svg::Begin(f, title);
    for (int i = 0; i <= 5; ++i) {
        double v = yMax * i / 5;
        s += "<line x1=\"" + Fmt(left) + "\" y1=\"" + Fmt(Y(v)) + "\" x2=\"" + Fmt(left + pw) + "\" y2=\"" + Fmt(Y(v)) +
             "\" stroke=\"#e0e0e0\"/>\n";
        s += "<text x=\"" + Fmt(left - 8) + "\" y=\"" + Fmt(Y(v) + 4) + "\" text-anchor=\"end\" font-size=\"12\">" +
             Fmt(Round(v, 100)) + "</text>\n";
    }
    // Repeated addition can overshoot xMax by a rounding error; the small allowance keeps the last
    // label.
    for (double x = 0; x <= xMax + 1e-9; x += xStep)
        s += "<text x=\"" + Fmt(X(x)) + "\" y=\"" + Fmt(top + ph + 20) + "\" text-anchor=\"middle\" font-size=\"12\">" +
             Fmt(x) + "</text>\n";
    if (!points.empty()) {
        s += "<polyline fill=\"none\" stroke=\"#4a7fb5\" stroke-width=\"2\" points=\"";
        for (auto& p : points) s += Fmt(Round(X(p.first), 10)) + "," + Fmt(Round(Y(p.second), 10)) + " ";
        s += "\"/>\n";
    }
    s += svg::End(f, xLabel, yLabel);
    return s;
}

}  // namespace

// per is the number of games divided by 200, rounded up: 1000 games give 5 to a point, and 201
// give 2, with the last point standing for one game.
std::string StageOverGamesSvg(const std::vector<GameFigures>& games) {
    // At most 200 points: each the mean stage of a run of consecutive games.
    size_t n = games.size(), per = std::max<size_t>(1, (n + 199) / 200);
    std::vector<std::pair<double, double>> points;
    double yMax = 1;
    for (size_t i = 0; i < n; i += per) {
        size_t end = std::min(n, i + per);
        double sum = 0;
        for (size_t k = i; k < end; ++k) sum += games[k].stage;
        double mean = sum / double(end - i);
        yMax = std::max(yMax, mean);
        points.push_back({double(end), mean});
    }
    // Each point stands at the number of its last game; repeating the first mean at 0 makes the
    // line start on the axis.
    if (!points.empty()) points.insert(points.begin(), {double(0), points.front().second});
    return LineChartSvg("Stage reached (" + std::to_string(n) + " games" + (per > 1 ? ", means of " + std::to_string(per) : "") +
                            ")",
                        "game", "stage", points, std::ceil(yMax));
}

std::string SurvivalSvg(const std::vector<GameFigures>& games) {
    // A capped game is still alive at its last move, so it counts as alive throughout.
    int longest = 0;
    for (auto& g : games) longest = std::max(longest, g.moves);
    // ended[k] counts the games lost at move k. The extra entry makes the longest game's own index
    // valid.
    std::vector<int> ended(size_t(longest) + 1, 0);
    for (auto& g : games)
        if (!g.capped) ++ended[size_t(g.moves)];
    std::vector<std::pair<double, double>> points;
    double alive = double(games.size()), n = std::max<double>(1, double(games.size()));
    size_t step = std::max<size_t>(1, ended.size() / 400);
    // Every k lowers alive, even where no point is drawn, and the last k is always drawn. Games
    // lost after 3, 5 and 5 moves and one capped at 9 give 0.75 from move 3 and 0.25 from move 5
    // to the end.
    for (size_t k = 0; k < ended.size(); ++k) {
        alive -= ended[k];
        if (k % step == 0 || k + 1 == ended.size()) points.push_back({double(k), alive / n});
    }
    return LineChartSvg("Survival (" + std::to_string(games.size()) + " games)", "moves", "share alive", points, 1);
}

// Redraws both lists with replacement, notes the mean of b minus the mean of a, and repeats; the
// middle 95% of the sorted differences is the interval. An empty list or no resamples gives a
// default Interval.
Interval BootstrapMeanDifference(const std::vector<int>& a, const std::vector<int>& b, int resamples, uint64_t seed) {
    if (a.empty() || b.empty() || resamples < 1) return {};
    eng::Rng rng(seed);
    std::vector<double> diffs;
    diffs.reserve(size_t(resamples));
    auto resampledMean = [&rng](const std::vector<int>& v) {
        double sum = 0;
        for (size_t i = 0; i < v.size(); ++i) sum += v[size_t(rng.Range(0, int(v.size())))];
        return sum / double(v.size());
    };
    for (int r = 0; r < resamples; ++r) {
        // Drawn in its own statement to fix the order: within a single subtraction either list
        // could be drawn first, and one seed could give different intervals.
        double ma = resampledMean(a);
        diffs.push_back(resampledMean(b) - ma);
    }
    std::sort(diffs.begin(), diffs.end());
    // With 2000 differences, 0.025 picks index 50 and 0.975 index 1950.
    auto at = [&](double q) { return diffs[std::min(diffs.size() - 1, size_t(q * double(diffs.size())))]; };
    return {at(0.025), at(0.975)};
}

// Returns 0 when done, 2 for a bad game count and 1 when a file cannot be read or written. One
// compare path is enough to choose the comparison. The check for at least one game also protects
// sorted.back(), percentile and the division by games.size() below.
int RunBalance(const BalanceOptions& o, std::ostream& out, std::ostream& err) {
    if (!o.compareA.empty() || !o.compareB.empty()) return CompareBalance(o.compareA, o.compareB, out, err);
    if (o.games < 1 || o.games > kMaxGames) {
        err << "balance: --games must be from 1 to " << kMaxGames << "\n";
        return 2;
    }
    std::vector<GameFigures> games = SimulateGames(o.games, o.seed, o.settings, o.jobs);
    CheckStop();  // a cut-short run prints and writes nothing as if it were whole

    std::vector<int> scores, moves, stages, rows, warnings;
    int bombs = 0, stones = 0, continues = 0, capped = 0;
    std::string csv = "game,seed,score,moves,stage,rows,bombs,stone_hits,continues,warning_turn\n";
    for (size_t i = 0; i < games.size(); ++i) {
        const GameFigures& g = games[i];
        scores.push_back(g.score);
        moves.push_back(g.moves);
        stages.push_back(g.stage);
        rows.push_back(g.rows);
        // 0 means that no warning came: such games stay out of the mean, and their CSV cell is
        // empty.
        if (g.warningTurn) warnings.push_back(g.warningTurn);
        bombs += g.bombs;
        stones += g.stoneHits;
        continues += g.continues;
        capped += g.capped;
        csv += std::to_string(i + 1) + "," + std::to_string(g.seed) + "," + std::to_string(g.score) + "," +
               std::to_string(g.moves) + "," + std::to_string(g.stage) + "," + std::to_string(g.rows) + "," +
               std::to_string(g.bombs) + "," + std::to_string(g.stoneHits) + "," + std::to_string(g.continues) + "," +
               (g.warningTurn ? std::to_string(g.warningTurn) : std::string()) + "\n";
    }
    std::vector<int> sorted = scores;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank, so the result is a score that was really reached. For 10 scores 0.9 gives rank
    // 9, index 8, and 0.5 gives rank 5, the lower of the two middle ones.
    auto percentile = [&](double q) {
        size_t rank = size_t(std::ceil(q * double(sorted.size())));
        return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
    };
    nlohmann::ordered_json j;
    j["games"] = games.size();
    j["seed"] = o.seed;
    j["settings"] = o.settingLines;
    j["mean_score"] = Round(Mean(scores), 10);
    j["median_score"] = percentile(0.5);
    j["p90_score"] = percentile(0.9);
    j["max_score"] = sorted.back();
    j["mean_moves"] = Round(Mean(moves), 10);
    j["mean_stage"] = Round(Mean(stages), 100);
    j["mean_rows"] = Round(Mean(rows), 10);
    j["bombs"] = bombs;
    j["stone_hits"] = stones;
    j["continues"] = continues;
    j["warning_share"] = Round(double(warnings.size()) / double(games.size()), 1000);
    j["mean_warning_turn"] = Round(Mean(warnings), 10);
    j["capped"] = capped;
    out << j.dump() << "\n";
    if (o.outDir.empty()) return 0;

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(o.outDir, ec);
    // Only the summary file gets the single scores; CompareBalance needs them and refuses a
    // summary without them.
    nlohmann::ordered_json full = j;
    full["scores"] = scores;
    const std::pair<const char*, std::string> files[] = {
        {"games.csv", csv},
        {"summary.json", full.dump() + "\n"},
        {"scores.svg", ScoreHistogramSvg(scores)},
        {"stages.svg", StageOverGamesSvg(games)},
        {"survival.svg", SurvivalSvg(games)},
    };
    for (auto& [name, text] : files) {
        std::string werr;
        if (!eng::WriteFileAtomic((fs::path(o.outDir) / name).string(), text, &werr)) {
            err << "balance: cannot write into " << QuoteInput(o.outDir) << ": " << EscapeInput(werr, 160) << "\n";
            return 1;
        }
    }
    return 0;
}

namespace {

struct Summary {
    nlohmann::json json;
    std::vector<int> scores;
};

// Text that is not JSON becomes null, so one check refuses it together with a wrong shape or an
// empty list. After a false result s may be partly filled.
bool ReadSummary(const std::string& path, Summary& s, std::string& error) {
    std::string text;
    if (!ReadInputFile(path, text, error)) return false;
    if (!eng::ParseJsonInput(text, s.json)) s.json = nullptr;
    const nlohmann::json* scores = s.json.is_object() && s.json.contains("scores") ? &s.json["scores"] : nullptr;
    if (!scores || !scores->is_array() || scores->empty()) {
        error = QuoteInput(path) + " is not a balance summary with scores (the summary.json of balance --out)";
        return false;
    }
    for (const auto& v : *scores) {
        if (!v.is_number_integer()) {
            error = QuoteInput(path) + ": a score is not a whole number";
            return false;
        }
        // Clamped before narrowing to int: -5 becomes 0 and 3000000000 becomes 2147483647.
        s.scores.push_back(int(std::clamp<int64_t>(v.get<int64_t>(), 0, INT32_MAX)));
    }
    return true;
}

// A missing key or a value of another type counts as 0, so the comparison still goes through.
double Number(const nlohmann::json& j, const char* key) {
    return j.contains(key) && j[key].is_number() ? j[key].get<double>() : 0.0;
}

std::string Signed(double v) { return (v >= 0 ? "+" : "") + Fmt(Round(v, 100)); }

}  // namespace

// Both files are read before anything is printed, so a bad one leaves only its error line. The
// resample count and seed are fixed, so the same two files give the same text each time.
int CompareBalance(const std::string& a, const std::string& b, std::ostream& out, std::ostream& err) {
    constexpr int kResamples = 2000;
    constexpr uint64_t kBootstrapSeed = 1;
    Summary sa, sb;
    std::string error;
    for (auto [path, s] : {std::pair{&a, &sa}, std::pair{&b, &sb}})
        if (!ReadSummary(*path, *s, error)) {
            err << "balance: " << EscapeInput(error, 240) << "\n";
            return 1;
        }
    // These strings come from the file, so they are escaped and shortened before printing.
    auto settings = [](const Summary& s) {
        std::string t;
        if (s.json.contains("settings") && s.json["settings"].is_array())
            for (const auto& v : s.json["settings"])
                if (v.is_string()) t += (t.empty() ? "" : " ") + EscapeInput(v.get<std::string>(), 80);
        return t.empty() ? std::string("defaults") : t;
    };
    double ma = Mean(sa.scores), mb = Mean(sb.scores);
    Interval ci = BootstrapMeanDifference(sa.scores, sb.scores, kResamples, kBootstrapSeed);
    out << "A: " << sa.scores.size() << " games, " << settings(sa) << "\n";
    out << "B: " << sb.scores.size() << " games, " << settings(sb) << "\n";
    // The verdict rests on the interval alone: [2, 9] leaves zero out and counts as a real
    // difference, while [-1, 9] or an end at exactly 0 does not.
    out << "mean score: A " << Fmt(Round(ma, 10)) << ", B " << Fmt(Round(mb, 10)) << ", B - A " << Signed(mb - ma)
        << ", 95% interval [" << Signed(ci.low) << ", " << Signed(ci.high) << "] (bootstrap, " << kResamples
        << " resamples)" << (ci.low > 0 || ci.high < 0 ? ": a real difference" : ": not told apart") << "\n";
    for (const char* key : {"mean_moves", "mean_stage", "mean_rows", "continues", "warning_share"}) {
        double va = Number(sa.json, key), vb = Number(sb.json, key);
        out << key << ": A " << Fmt(va) << ", B " << Fmt(vb) << ", B - A " << Signed(vb - va) << "\n";
    }
    return 0;
}

}  // namespace tools
