/*
 * Plays the real game through a GameDriver with greedy moves and turns the finished games into
 * figures. RunBot and RunDailyBot each set up a driver, load the game and hand it to PlayBot,
 * which loops over whatever the game shows until enough games have ended or something gets stuck.
 * A stuck game comes back as text in the run's error beside the games finished so far. RunBot then
 * reduces those games to one JSON line, a CSV and a score histogram, while RunDailyBot reads the
 * result that the daily game itself kept.
 */
#include "tools/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "game/progress/PlayerProgress.h"
#include "game/board/GameController.h"
#include "game/daily/DailyDate.h"
#include "game/daily/DailyGame.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "tools/CommandLine.h"
#include "tools/GameDriver.h"
#include "tools/SvgChart.h"

namespace tools {

// Works as a loop over the game's visible state: each pass fetches the board, screens and pop-ups
// anew, does one thing (settle, move, book a finished game, answer a screen or wait) and starts
// over. A break leaves a reason in run.error.
BotRun PlayBot(GameDriver& d, int games, int maxMoves) {
    BotRun run;
    BotGame current;
    // True from a game's first move until its results are booked, so one results panel adds one
    // game however many passes see it.
    bool inGame = false;
    int idleTurns = 0, refused = 0;
    auto stored = [] {
        PlayerProgress* p = GameDriver::progress();
        return p ? p->get() : Progress{};
    };
    auto stage = [&stored] { return stored().stage; };
    // A game still running when the move limit is reached is not added to run.games, though its
    // moves are in run.moves.
    while (int(run.games.size()) < games && (maxMoves <= 0 || run.moves < maxMoves)) {
        GameController* gc = d.game();
        ScreenManager* sm = d.screens();
        UIPop* pop = d.popups();
        if (!gc) {
            run.error = "the game has no board";
            break;
        }
        // The branches below read the board and the pop-ups, so they wait for a settled game.
        // After settling, the pass starts over because the objects fetched above belong to an
        // earlier moment.
        if (!d.Idle()) {
            if (!d.RunUntilIdle()) {
                run.error = "the game did not settle";
                break;
            }
            continue;
        }
        bool popups = pop && !pop->OpenNumbers().empty();
        if (gc->CURRENT_STATE == GAME_EVENT_TYPE::PLAY && !popups) {
            // The stage is read before the first move, so a game that begins at a later stage than
            // 1 is booked with at least that stage.
            if (!inGame) current.stage = stage();
            inGame = true;
            std::optional<Move> m = ChooseMove(gc->model().board, gc->model().combo);
            if (!m) {
                run.error = "no legal move on a board in play";
                break;
            }
            std::string before = d.BoardPicture();
            if (!PlayMove(d, *m)) {
                run.error = "the board did not settle after a move";
                break;
            }
            // A move the game ignores would repeat forever.
            refused = d.BoardPicture() == before ? refused + 1 : 0;
            // Counts moves in a row that left the board picture unchanged: three are tolerated,
            // the fourth ends the run, and one move that changes the board sets the count back to
            // 0.
            if (refused > 3) {
                run.error = "the game refuses the bot's moves";
                break;
            }
            ++current.moves;
            ++run.moves;
            current.stage = std::max(current.stage, stage());
            idleTurns = 0;
            continue;
        }
        // An open panel after at least one move means the game is over. With inGame cleared, the
        // next pass falls through to AnswerScreens, which leads on from the panel.
        if (inGame && sm && !sm->panel().empty()) {
            // The panel resets the board as it opens; the game's score is the one it stored.
            current.score = stored().score;
            run.games.push_back(current);
            current = {};
            inGame = false;
            continue;
        }
        // Noted before the screens are answered, because answering changes the state. A continue
        // is counted when the offer was open and canContinue has since gone from true to false.
        bool offer = pop && pop->IsOpen(Popup::Continue) && gc->model().canContinue;
        if (AnswerScreens(d, true)) {
            if (offer && !gc->model().canContinue) ++current.continues;
            idleTurns = 0;
            continue;
        }
        // Nothing to click yet (a screen is opening): let time pass, but not for ever.
        d.Step(30);
        // The 121st waiting pass without a move or an answered screen in between gives up. Passes
        // that merely settle the game neither raise nor reset the count.
        if (++idleTurns > 120) {
            run.error = "nothing to do in state " + std::string(ToString(gc->CURRENT_STATE));
            break;
        }
    }
    return run;
}

namespace {

using svg::NiceStep;
std::string Fmt(double v) { return svg::Num(v); }

// Nearest-rank percentile of an ascending list: 15 scores at 0.9 give ceil(13.5) = 14, so the
// fourteenth score, index 13. The rank is held between 1 and the size, and an empty list gives 0.
double Percentile(const std::vector<int>& sorted, double q) {
    if (sorted.empty()) return 0;
    size_t rank = size_t(std::ceil(q * double(sorted.size())));
    return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
}

// Needs an ascending list. An even count takes the mean of the middle two: 10, 20, 30, 60 gives
// 25.
double Median(const std::vector<int>& sorted) {
    if (sorted.empty()) return 0;
    size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

}  // namespace

std::string ScoreHistogramSvg(const std::vector<int>& scores) {
    const svg::Frame f;
    const double left = f.left, top = f.top, pw = f.pw(), ph = f.ph();
    int maxScore = scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end());
    // Aims at about 15 bins. The + 1 keeps the width's argument above zero when there are no
    // scores, and puts the highest score inside the last bin instead of on its edge: with a width
    // of 100, a top score of 1000 makes ceil(1001 / 100) = 11 bins and lands in index 10.
    double binWidth = NiceStep((maxScore + 1) / 15.0);
    int bins = std::max(1, int(std::ceil((maxScore + 1) / binWidth)));
    std::vector<int> counts(size_t(bins), 0);
    // Negative scores go into the first bin, and the upper clamp keeps a rounded quotient from
    // indexing past the last one.
    for (int s : scores) counts[size_t(std::min(bins - 1, int(std::max(0, s) / binWidth)))]++;
    // At least 1, so that an empty chart still has a scale to divide by.
    int maxCount = std::max(1, *std::max_element(counts.begin(), counts.end()));
    double yStep = NiceStep(maxCount / 5.0);
    // The axis ends on a whole step: a highest count of 7 with a step of 2 gives 8.
    double yMax = std::ceil(maxCount / yStep) * yStep;
    double xMax = bins * binWidth;

    std::string s = svg::Begin(f, "Bot scores (" + std::to_string(scores.size()) + " games)");
    auto X = [&](double v) { return left + v / xMax * pw; };
    // SVG's y grows downwards, so heights are taken off the plot's bottom edge.
    auto Y = [&](double v) { return top + ph - v / yMax * ph; };
    // The small tolerance keeps the top grid line when repeated additions of a fractional step
    // drift slightly past yMax.
    for (double v = 0; v <= yMax + 1e-9; v += yStep) {
        s += "<line x1=\"" + Fmt(left) + "\" y1=\"" + Fmt(Y(v)) + "\" x2=\"" + Fmt(left + pw) + "\" y2=\"" + Fmt(Y(v)) +
             "\" stroke=\"#e0e0e0\"/>\n";
        s += "<text x=\"" + Fmt(left - 8) + "\" y=\"" + Fmt(Y(v) + 4) + "\" text-anchor=\"end\" font-size=\"12\">" + Fmt(v) +
             "</text>\n";
    }
    for (int i = 0; i < bins; ++i) {
        if (!counts[size_t(i)]) continue;
        double x0 = X(i * binWidth), x1 = X((i + 1) * binWidth);
        s += "<rect x=\"" + Fmt(x0 + 1) + "\" y=\"" + Fmt(Y(counts[size_t(i)])) + "\" width=\"" + Fmt(x1 - x0 - 2) +
             "\" height=\"" + Fmt(Y(0) - Y(counts[size_t(i)])) + "\" fill=\"#4a7fb5\"/>\n";
    }
    // Thins the labels to about ten: 11 bins label every second edge. The loop runs to bins
    // inclusive because the last bin has a right edge too.
    int labelEvery = std::max(1, int(std::ceil(bins / 10.0)));
    for (int i = 0; i <= bins; i += labelEvery) {
        double x = X(i * binWidth);
        s += "<line x1=\"" + Fmt(x) + "\" y1=\"" + Fmt(top + ph) + "\" x2=\"" + Fmt(x) + "\" y2=\"" + Fmt(top + ph + 5) +
             "\" stroke=\"black\"/>\n";
        s += "<text x=\"" + Fmt(x) + "\" y=\"" + Fmt(top + ph + 20) + "\" text-anchor=\"middle\" font-size=\"12\">" +
             Fmt(i * binWidth) + "</text>\n";
    }
    s += svg::End(f, "score at game end (bins of " + Fmt(binWidth) + ")", "games");
    return s;
}

// Prints the summary before it touches the output folder, and reports a stuck run last, so the
// games finished before the trouble still reach the JSON line and both files.
int RunBot(const BotOptions& o, std::ostream& out, std::ostream& err) {
    if (o.games < 1 || o.games > kMaxGames) {
        err << "bot: --games must be from 1 to " << kMaxGames << "\n";
        return 2;
    }
    // Declared outside the block so that the figures outlive the driver, which is destroyed before
    // they are summed up.
    BotRun run;
    {
        GameDriver d({.dataDir = o.dataDir, .seed = o.seed});
        if (!d.ok()) {
            err << "bot: " << d.error() << "\n";
            return 1;
        }
        // The bot plays the game, not the one-time tutorial.
        eng::Prefs::SetInt("IsTutorial", 100);
        std::string error;
        if (!d.LoadGame(&error)) {
            err << "bot: " << (error.empty() ? "the game did not load" : error) << "\n";
            return 1;
        }
        run = PlayBot(d, o.games);
    }
    std::vector<int> scores;
    int continues = 0;
    double stages = 0;
    std::string csv = "game,score,moves,stage,continues\n";
    for (size_t i = 0; i < run.games.size(); ++i) {
        const BotGame& g = run.games[i];
        scores.push_back(g.score);
        continues += g.continues;
        stages += g.stage;
        csv += std::to_string(i + 1) + "," + std::to_string(g.score) + "," + std::to_string(g.moves) + "," +
               std::to_string(g.stage) + "," + std::to_string(g.continues) + "\n";
    }
    std::vector<int> sorted = scores;
    std::sort(sorted.begin(), sorted.end());
    // At least 1: a run without a finished game reports means of 0 instead of dividing by zero.
    double n = std::max<double>(1, double(run.games.size()));
    double sum = 0;
    for (int s : scores) sum += s;
    nlohmann::ordered_json j;
    j["games"] = run.games.size();
    j["seed"] = o.seed;
    j["moves"] = run.moves;
    // Rounded to one decimal: 123.46 becomes 1234.6, then 1235, then 123.5.
    j["mean_score"] = std::round(sum / n * 10) / 10;
    j["median_score"] = Median(sorted);
    j["p90_score"] = Percentile(sorted, 0.9);
    j["max_score"] = sorted.empty() ? 0 : sorted.back();
    j["mean_stage"] = std::round(stages / n * 100) / 100;
    j["continues"] = continues;
    j["mean_moves"] = std::round(run.moves / n * 10) / 10;
    if (!run.error.empty()) j["error"] = run.error;
    out << j.dump() << "\n";

    std::error_code ec;
    // The error code is not looked at here: a folder that could not be made shows up as a failed
    // write just below, which has the message.
    std::filesystem::create_directories(o.outDir, ec);
    std::string werr;
    namespace fs = std::filesystem;
    if (!eng::WriteFileAtomic((fs::path(o.outDir) / "scores.svg").string(), ScoreHistogramSvg(scores), &werr) ||
        !eng::WriteFileAtomic((fs::path(o.outDir) / "games.csv").string(), csv, &werr)) {
        err << "bot: cannot write into " << QuoteInput(o.outDir) << ": " << EscapeInput(werr, 160) << "\n";
        return 1;
    }
    if (!run.error.empty()) {
        err << "bot: " << run.error << "\n";
        return 1;
    }
    return 0;
}

// The day supplies both the seed and the clock, and the clock has to be set before DAILY is
// clicked. The JSON line comes last, so a recording that could not be copied leaves nothing on
// `out`.
int RunDailyBot(const BotOptions& o, std::ostream& out, std::ostream& err) {
    auto day = DailyDate::Parse(o.daily);
    if (!day) {
        err << "bot: --daily " << QuoteInput(o.daily) << " is not a day like 2027-01-02\n";
        return 2;
    }
    GameDriver d({.dataDir = o.dataDir, .seed = day->Seed()});
    if (!d.ok()) {
        err << "bot: " << d.error() << "\n";
        return 1;
    }
    // Noon of that day, UTC: the game takes the day from the clock as DAILY is pressed.
    eng::Clock::Set(day->StartUtc() + 12 * 3600);
    std::string error;
    if (!d.LoadGame(&error)) {
        err << "bot: " << (error.empty() ? "the game did not load" : error) << "\n";
        return 1;
    }
    DailyGame* daily = GameDriver::daily();
    // The order matters: the click needs a daily game to exist, and active() is asked after the
    // click to see that it really started one.
    if (!daily || !ClickOperation(d, "OnBtnDaily") || !daily->active()) {
        err << "bot: the title offers no daily game\n";
        return 1;
    }
    BotRun run = PlayBot(d, 1);
    const auto& result = daily->result();
    // A run without an error can still lack a result, so both are checked before the result is
    // read.
    if (!run.error.empty() || !result) {
        err << "bot: " << (run.error.empty() ? "the day's game did not end" : run.error) << "\n";
        return 1;
    }
    nlohmann::ordered_json j;
    j["daily"] = day->ToString();
    j["score"] = result->score;
    j["stage"] = result->stage;
    j["moves"] = result->moves;
    j["counted"] = result->counted;
    if (!o.record.empty()) {
        std::string werr;
        // An empty recording is refused before the write and leaves werr empty, which the message
        // below turns into "no recording".
        if (result->recording.empty() || !eng::WriteFileAtomic(o.record, result->recording, &werr)) {
            err << "bot: cannot write " << QuoteInput(o.record) << ": " << EscapeInput(werr.empty() ? "no recording" : werr, 160) << "\n";
            return 1;
        }
        j["recording"] = o.record;
    }
    out << j.dump() << "\n";
    return 0;
}

}  // namespace tools
