/*
 * Checks a daily game's recording by playing it again and comparing the outcome with what the
 * recording claims. RunDailyVerify reads the file, VerifyDaily parses the text and refuses a seed
 * that does not match the date, and ReplayDaily then drives the game and judges it. The screen,
 * clock and input queue are set through global calls, so a replay changes state outside its own
 * driver. The verdict's kind picks the output stream and the exit code.
 */
#include "tools/DailyVerify.h"

#include <ostream>

#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "game/board/GameController.h"
#include "game/daily/DailyGame.h"
#include "tools/CommandLine.h"
#include "tools/GameDriver.h"
#include "tools/InputFile.h"
#include "tools/Moves.h"

namespace tools {
namespace {

std::string Figures(const DailyRecording& r, int score, int stage, int moves) {
    return r.date.ToString() + " score " + std::to_string(score) + " stage " + std::to_string(stage) + " moves " +
           std::to_string(moves);
}

}  // namespace

// True means a verdict was reached, NotValid included. Each false return comes before `out` is
// written.
bool ReplayDaily(const DailyRecording& r, DailyVerdict& out, std::string& error) {
    GameDriver d({.seed = r.seed, .width = r.width, .height = r.height});
    if (!d.ok()) return error = d.error(), false;
    eng::Screen::Set(r.width, r.height, r.dpi);
    // Noon of the recording's day: the game takes the day from the clock as DAILY is pressed.
    eng::Clock::Set(r.date.StartUtc() + 12 * 3600);
    std::string why;
    if (!d.LoadGame(&why)) return error = why.empty() ? "the game did not load" : why, false;
    // The day's game is asked for as a player asks: DAILY pressed and let go.
    if (!PressOperation(d, "OnBtnDaily") || !GameDriver::daily() || !GameDriver::daily()->requested())
        return error = "the title offers no daily game", false;
    DailyGame* daily = GameDriver::daily();
    // Cursors into the two lists. An entry is held back until those before it are taken, so both
    // lists need ascending frames.
    size_t next = 0, screen = 0;
    uint64_t endedAt = 0;
    bool ended = false;
    auto sub = daily->ended.Subscribe([&] { ended = true; });
    // endFrame itself is played: with endFrame 10, up to 11 steps run, frames 0 to 10.
    for (uint64_t frame = 0; frame <= r.endFrame && !ended; ++frame) {
        // Screen changes and input due by this frame must be in place before Step, which plays it.
        for (; screen < r.screens.size() && r.screens[screen].frame <= frame; ++screen)
            eng::Screen::Set(r.screens[screen].width, r.screens[screen].height, r.screens[screen].dpi);
        for (; next < r.events.size() && r.events[next].frame <= frame; ++next) eng::Input::Queue(r.events[next].event);
        d.Step();
        if (ended) endedAt = frame;
    }
    const auto& result = daily->result();
    bool finished = ended && result && result->finished;
    if (result) {
        out.score = result->score;
        out.stage = result->stage;
        // Without a result the figures come from the board as the replay left it, so an abandoned
        // game can still be compared.
        out.moves = result->moves;
    } else if (auto* gc = GameDriver::game()) {
        out.score = gc->model().score;
        out.stage = gc->model().topStage;
        out.moves = gc->model().moves;
    }
    std::string head = Figures(r, out.score, out.stage, out.moves) + ": ";
    auto notValid = [&](const std::string& reason) {
        out.kind = DailyVerdict::Kind::NotValid;
        out.line = head + "not a valid daily game of " + r.date.ToString() + ": " + reason;
        return true;
    };
    // The first failed check gives the reason, so the order decides what is reported.
    if (r.start != DailyGame::StartValues()) return notValid("it claims to begin from other stored values (edited prefs)");
    if (!r.counted) return notValid("a practice attempt, not the day's counted game");
    if (r.continues != 0) return notValid("it claims a continue, which the daily game does not offer");
    if (r.score != out.score || r.stage != out.stage || r.moves != out.moves)
        return notValid("it claims score " + std::to_string(r.score) + ", stage " + std::to_string(r.stage) + " in " +
                        std::to_string(r.moves) + " moves; replayed it scores " + std::to_string(out.score) + ", stage " +
                        std::to_string(out.stage) + " in " + std::to_string(out.moves));
    if (!r.finished) return notValid("it was left before its end");
    if (!finished) return notValid("replayed, it is not played to its end");
    // The loop stops at endFrame, so a difference here means an earlier end: ended at 880 with
    // endFrame 900 is not valid.
    if (endedAt != r.endFrame) return notValid("it goes on past its game's end");
    out.kind = DailyVerdict::Kind::Valid;
    out.line = head + "a valid daily game of " + r.date.ToString();
    return true;
}

DailyVerdict VerifyDaily(const std::string& text, const std::string& name) {
    DailyVerdict v;
    DailyRecording r;
    std::string error;
    auto refuse = [&](const std::string& why) {
        v.kind = DailyVerdict::Kind::Refused;
        // The reason may quote the file's own bytes.
        v.line = "daily: " + QuoteInput(name) + ": " + EscapeInput(why, 160);
        return v;
    };
    if (!DailyRecording::Parse(text, r, error)) return refuse(error);
    if (r.seed != r.date.Seed()) return refuse("a forged header: its seed is not the one of " + r.date.ToString());
    // On success v already holds the kind, line and figures.
    if (!ReplayDaily(r, v, error)) return refuse("the game could not replay it: " + error);
    return v;
}

int RunDailyVerify(const std::string& path, std::ostream& out, std::ostream& err) {
    std::string text, error;
    // An unreadable file returns 2, the same code as a refused recording.
    if (!ReadInputFile(path, text, error)) {
        err << "daily: " << error << "\n";
        return 2;
    }
    DailyVerdict v = VerifyDaily(text, path);
    (v.kind == DailyVerdict::Kind::Refused ? err : out) << v.line << "\n";
    return v.exitCode();
}

}  // namespace tools
