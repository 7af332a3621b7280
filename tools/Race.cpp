#include "tools/Race.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "game/board/BoardRules.h"
#include "game/board/GameController.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "tools/GameDriver.h"
#include "tools/Liveness.h"
#include "tools/Monkey.h"
#include "tools/Moves.h"

namespace tools {
namespace {

using T = eng::Input::Event::Type;

// One thing a hand does: slide a bar, click a button once it can be clicked, press a key or a
// pad button.
struct Step {
    enum Kind { Drag, Click, Key, Pad } kind;
    BoardRules::Move move{};
    const char* operation = nullptr;
    eng::Key key = eng::Key::Escape;
    eng::PadButton pad = eng::PadButton::A;
};
Step DragOf(int x, int y, int to) { return {Step::Drag, {x, y, to}}; }
Step ClickOn(const char* operation) { return {Step::Click, {}, operation}; }
Step KeyOf(eng::Key k) { return {Step::Key, {}, nullptr, k}; }
Step PadOf(eng::PadButton b) { return {Step::Pad, {}, nullptr, eng::Key::Escape, b}; }

// A stretch of the game: the board it starts from, with prefs stored before the game loads
// (magnets in hand, so that M and the magnet button act wherever they are let through), and
// the player who walks it to a board that takes a move again.
struct Timeline {
    const char* name;
    bool daily;  // the day's game (DAILY on the title), else a normal game
    std::vector<std::pair<const char*, int>> prefs;
    std::vector<std::string> rows, pending;  // bottom first; empty: the seed's own board
    std::vector<Step> steps;
};

const std::vector<Timeline>& Timelines() {
    static const std::vector<Timeline> all = {
        // The move that fills the stack, the dim, the offer refused, the throw-off, the
        // result panel, PLAY AGAIN and the next game's opening.
        {"losing",
         false,
         {{"MagnetCount", 2}},
         std::vector<std::string>(9, "aaa.bbbb"),
         {"cc.dd.ee", "ff.gg.hh"},
         {DragOf(0, 8, 1), ClickOn("NoContinuePop"), ClickOn("OnBtnReStart")}},
        // A full row that completes the level: LEVEL UP and its CLOSE.
        {"level-up",
         false,
         {{"CurrentXP", 158}, {"MagnetCount", 2}},
         {"aaaa.bbb", ".....c.."},
         {"dddd.eee"},
         {DragOf(5, 1, 4), ClickOn("NextLevelCloseButtonLi")}},
        // The day's game ends with no offer: the daily result panel, then PLAY AGAIN for a normal game.
        {"daily",
         true,
         {},
         std::vector<std::string>(9, "aaa.bbbb"),
         {"cc.dd.ee", "ff.gg.hh"},
         {DragOf(0, 8, 1), ClickOn("OnBtnReStart")}},
        // A magnet pulls bars off the board.
        {"magnet", false, {{"MagnetCount", 2}}, {"aa.bbb..", "c..ddd.e", "ff.g.hh."}, {"ii.jj.kk"}, {ClickOn("Item_Magnetic")}},
    };
    return all;
}

// What the player does once, at the frame under test; a second step follows as soon as its
// button can be clicked (RESTART once the menu shows).
struct RaceAction {
    const char* name;
    std::vector<Step> steps;
};

const std::vector<RaceAction>& Actions() {
    static const std::vector<RaceAction> all = {
        {"m-key", {KeyOf(eng::Key::M)}},
        {"magnet-button", {ClickOn("Item_Magnetic")}},
        {"h-key", {KeyOf(eng::Key::H)}},
        {"hint-button", {ClickOn("ShowHint")}},
        {"t-key", {KeyOf(eng::Key::T)}},
        {"menu", {ClickOn("OpenMenu")}},
        {"back", {ClickOn("BtnBack")}},
        {"back-key", {KeyOf(eng::Key::Escape)}},
        {"enter", {KeyOf(eng::Key::Enter)}},
        {"menu-restart", {ClickOn("OpenMenu"), ClickOn("BtnReStart")}},
        {"menu-home", {ClickOn("OpenMenu"), ClickOn("BtnHome")}},
        {"menu-tutorial-yes", {ClickOn("OpenMenu"), ClickOn("OnTutorial"), ClickOn("OnTutorialYes")}},
        {"back-yes", {ClickOn("BtnBack"), ClickOn("BtnBackYes")}},
        {"settings", {ClickOn("OpenSettings")}},
        {"play", {ClickOn("OnBtnStart")}},
        {"play-again", {ClickOn("OnBtnReStart")}},
        {"continue", {ClickOn("YesRewordWatch")}},
        {"no-thanks", {ClickOn("NoContinuePop")}},
        {"level-up-bonus", {ClickOn("GetBonusButtonLi")}},
        {"level-up-ad-bonus", {ClickOn("GetRewardedBonusButtonLi")}},
        {"level-up-close", {ClickOn("NextLevelCloseButtonLi")}},
        {"daily", {ClickOn("OnBtnDaily")}},
        {"trophy", {ClickOn("OpenRecords")}},
        {"copy", {ClickOn("CopyShareText")}},
        {"trophy-close", {ClickOn("OpenRecords"), ClickOn("ClosePopup")}},
        {"login", {ClickOn("FacebookLogin")}},
        {"pad-a", {PadOf(eng::PadButton::A)}},
        {"pad-b", {PadOf(eng::PadButton::B)}},
        {"pad-x", {PadOf(eng::PadButton::X)}},
        {"pad-y", {PadOf(eng::PadButton::Y)}},
        {"pad-start", {PadOf(eng::PadButton::Start)}},
        {"pad-down", {PadOf(eng::PadButton::Down)}},
    };
    return all;
}

// A later step waits this long for its button, then the action is over.
constexpr int kStepWaitFrames = 90;
// The walk that cannot go on after the action for this long hands over to the probe.
constexpr int kWalkWaitFrames = 5 * 60;
// A stretch that does not reach its end in this long is broken on its own.
constexpr int kTimelineFrames = 60 * 60;

// Walks steps one at a time through the input queue. A patient walker (the one who walks the
// stretch) clicks only once the game waits for the player; a racing one as soon as the
// button shows.
class Hands {
public:
    Hands(const std::vector<Step>& steps, bool patient) : steps_(steps), patient_(patient) {}
    bool done() const { return next_ >= steps_.size() && input_.empty(); }
    // This frame's input. False when the step due could not be done now.
    bool Act(GameDriver& d) {
        if (input_.Feed()) return true;
        if (next_ >= steps_.size()) return true;
        const Step& s = steps_[next_];
        bool did = true;
        switch (s.kind) {
            case Step::Key: input_.Press(s.key); break;
            case Step::Pad: input_.PressPad(s.pad); break;
            case Step::Click: did = (!patient_ || GameDriver::Idle()) && input_.Click(s.operation); break;
            case Step::Drag: {
                eng::Vec2 from = d.CellToScreen(float(s.move.x), float(s.move.y));
                eng::Vec2 to = d.CellToScreen(float(s.move.to), float(s.move.y));
                input_.Frame({{T::PointerMove, from}, {T::PointerDown, from}});
                input_.Frame({{T::PointerMove, to}});
                input_.Frame({{T::PointerUp, to}});
                break;
            }
        }
        if (did) {
            ++next_;
            input_.Feed();
        }
        return did;
    }

private:
    const std::vector<Step>& steps_;
    bool patient_;
    size_t next_ = 0;
    QueuedInput input_;
};

struct Outcome {
    bool acted = false;
    int length = 0;         // the stretch walked without an action: its frames
    std::string violation;  // empty: clean
};

bool Setup(GameDriver& d, const Timeline& t) {
    if (!d.ok()) return false;
    eng::Prefs::SetInt("IsTutorial", 100);
    for (auto& [key, value] : t.prefs) eng::Prefs::SetInt(key, value);
    if (!d.LoadGame(nullptr) || !d.screens() || !d.game()) return false;
    if (t.daily) {
        if (!ClickOperation(d, "OnBtnDaily")) return false;
    } else {
        d.screens()->OpenAtOnce();
    }
    if (!d.RunUntilIdle() || d.game()->CURRENT_STATE != GAME_EVENT_TYPE::PLAY) return false;
    if (t.rows.empty()) return true;
    GameController* gc = d.game();
    auto bars = [](const std::string& picture) {
        std::vector<BoardRules::RowBar> out;
        BoardRules::ParseRow(picture, out, nullptr);
        return out;
    };
    gc->ClearBars();
    for (size_t y = 0; y < t.rows.size(); ++y) gc->SetRow(int(y), bars(t.rows[y]));
    for (const std::string& p : t.pending) gc->AppendPending(bars(p));
    return true;
}

// The stretch is over once a board takes a move with nothing open over it.
bool AtRest(GameDriver& d) { return Playable(d) && d.popups() && d.popups()->OpenNumbers().empty(); }

// `action` null: the stretch alone, to its end.
Outcome RunCase(const Timeline& t, const RaceAction* action, int frame) {
    Outcome o;
    GameDriver d({.seed = 1});
    if (!Setup(d, t)) {
        o.violation = "the stretch could not be set up";
        return o;
    }
    InvariantChecker board;
    FlowInvariants flow;
    Hands walk(t.steps, true);
    Hands act(action ? action->steps : t.steps, false);
    RecoveryProbe probe;
    // Walking the stretch to the frame; acting; walking on as planned (the player who opened
    // the menu by mistake still refuses the offer when it comes); and once the walk cannot go
    // on, the probe's way back.
    enum { Walking, Acting, WalkingOn, Probing } phase = Walking;
    int waited = 0;
    for (int f = 0;; ++f) {
        if (phase == Walking && action && f == frame) {
            if (!act.Act(d)) return o;  // nothing to click at that frame: the plain stretch
            o.acted = true;
            phase = Acting;
        } else if (phase == Walking || phase == WalkingOn) {
            if (walk.done() && AtRest(d)) {
                o.length = f;
                return o;  // (an action due after the stretch's end has nothing to race)
            }
            if (f > kTimelineFrames) {
                o.violation = "the stretch did not come back to a playable board: " + Situation(d);
                return o;
            }
            if (walk.Act(d) && !walk.done()) waited = 0;
            else if (phase == WalkingOn && ++waited > kWalkWaitFrames) phase = Probing;
        } else if (phase == Acting) {
            if (act.done() || waited > kStepWaitFrames) {
                phase = WalkingOn;
                waited = 0;
            } else if (act.Act(d)) {
                waited = 0;
            } else {
                ++waited;
            }
        }
        if (phase == Probing) {
            if (probe.Step(d)) return o;
            if (probe.frames() > RecoveryProbe::kLimitFrames) {
                o.violation = "no board took a move 30 s after the action: " + Situation(d);
                return o;
            }
        }
        d.Step();
        o.violation = board.Check(d);
        if (o.violation.empty()) o.violation = flow.Check(d);
        if (!o.violation.empty()) {
            o.violation += " (frame " + std::to_string(f) + ")";
            return o;
        }
    }
}

std::string Reproduce(const std::string& timeline, const std::string& action, int frame) {
    return "marrowfen race --timeline " + timeline + " --action " + action + " --frame " + std::to_string(frame);
}

}  // namespace

std::vector<std::string> RaceTimelines() {
    std::vector<std::string> names;
    for (const Timeline& t : Timelines()) names.push_back(t.name);
    return names;
}

std::vector<std::string> RaceActions() {
    std::vector<std::string> names;
    for (const RaceAction& a : Actions()) names.push_back(a.name);
    return names;
}

std::string CheckRaceOptions(const RaceOptions& o) {
    auto known = [](const std::vector<std::string>& names, const std::string& name) {
        return name.empty() || std::find(names.begin(), names.end(), name) != names.end();
    };
    auto list = [](const std::vector<std::string>& names) {
        std::string s;
        for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
        return s;
    };
    if (!known(RaceTimelines(), o.timeline)) return "--timeline: one of " + list(RaceTimelines());
    if (!known(RaceActions(), o.action)) return "--action: one of " + list(RaceActions());
    if (o.every < 1 || o.sample < 1) return "--every and --sample must be at least 1";
    return "";
}

RaceResult RunRaceTable(const RaceOptions& o) {
    RaceResult r;
    for (const Timeline& t : Timelines()) {
        if (!o.timeline.empty() && o.timeline != t.name) continue;
        // The stretch alone first: it must be clean, and its length bounds the frames to try.
        Outcome plain = RunCase(t, nullptr, -1);
        ++r.cases;
        if (!plain.violation.empty()) {
            r.failures.push_back(std::string(t.name) + " without an action: " + plain.violation);
            continue;
        }
        for (const RaceAction& a : Actions()) {
            if (!o.action.empty() && o.action != a.name) continue;
            std::vector<int> frames;
            if (o.frame >= 0) frames.push_back(o.frame);
            else
                for (int f = 0; f <= plain.length; f += o.every) frames.push_back(f);
            for (int f : frames) {
                ++r.cases;
                // The slice skips whole cases, acted or not, by their place in the table.
                if (o.sample > 1 && (r.cases - 1) % o.sample != 0) continue;
                Outcome c = RunCase(t, &a, f);
                if (c.acted) ++r.acted;
                if (!c.violation.empty())
                    r.failures.push_back(std::string(t.name) + ", " + a.name + " at frame " + std::to_string(f) + ": " +
                                         c.violation + "\nreproduce: " + Reproduce(t.name, a.name, f));
            }
        }
    }
    return r;
}

int RunRace(const RaceOptions& o, std::ostream& out, std::ostream& err) {
    if (std::string why = CheckRaceOptions(o); !why.empty()) {
        err << "race: " << why << "\n";
        return 2;
    }
    RaceResult r = RunRaceTable(o);
    for (const std::string& f : r.failures) err << "race: " << f << "\n";
    nlohmann::ordered_json j;
    j["cases"] = r.cases;
    j["acted"] = r.acted;
    j["failures"] = r.failures.size();
    out << j.dump() << "\n";
    return r.failures.empty() ? 0 : 1;
}

}  // namespace tools
