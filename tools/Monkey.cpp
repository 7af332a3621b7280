/*
 * Plays the game with seeded random input and checks after each simulated frame that the board
 * still holds together. RunMonkey wraps RunMonkeyFrames, whose loop queues one frame's input,
 * steps the GameDriver and runs the checks, stopping at the first violation string that is not
 * empty. Monkey plans gestures as a queue of per-frame actions. CheckBoard compares the model with
 * itself and then with the view, while InvariantChecker adds what needs memory between frames: the
 * score and how long the game has rested. In liveness mode, bursts of tapping alternate with a
 * RecoveryProbe that must reach a playable board.
 */
#include "tools/Monkey.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "game/board/GameController.h"
#include "game/board/Tetromino.h"
#include "tools/CommandLine.h"
#include "tools/GameDriver.h"
#include "tools/Liveness.h"

namespace tools {
namespace {

using eng::GameObject;
constexpr int W = BoardRules::kWidth, H = BoardRules::kHeight;

std::string At(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// A bar with a physics body moves on its own, so its position is not held against the grid.
bool Flying(const GameObject* bar) { return bar->GetComponent<eng::Body>() != nullptr; }

}  // namespace

// The order matters: the model pass proves that every id in pendingRow and onGrid is a valid index
// into b.bars, and the view pass then indexes with those ids unchecked.
std::string CheckBoard(const GameController& gc, bool settled) {
    int state = int(static_cast<uint8_t>(gc.CURRENT_STATE));
    if (state > int(GAME_EVENT_TYPE::FINISH)) return "CURRENT_STATE holds " + std::to_string(state) + ", not a state";

    // The model: every occupied cell belongs to a bar of that row, every bar on the grid has
    // exactly its cells, pending bars have none.
    const BoardRules::Model& m = gc.model();
    const BoardRules::Board& b = m.board;
    const int bars = int(b.bars.size());
    std::map<int, int> pendingRow;
    for (size_t r = 0; r < m.pending.size(); ++r)
        for (int id : m.pending[r]) {
            if (id < 0 || id >= bars) return "pending row " + std::to_string(r) + " holds bar " + std::to_string(id) + ", not a bar";
            pendingRow[id] = int(r);
        }
    // Only bars found in a cell enter this set, so an entry of b.bars that is neither on the grid
    // nor pending is not examined.
    std::set<int> onGrid;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int id = b.At(x, y);
            if (id < 0) continue;
            if (id >= bars) return "grid cell " + At(x, y) + " holds bar " + std::to_string(id) + ", not a bar";
            if (pendingRow.count(id)) return "grid cell " + At(x, y) + " belongs to a pending row";
            const BoardRules::Bar& bar = b.bars[size_t(id)];
            if (bar.y != y) return "the bar at " + At(bar.x, bar.y) + " also has cells in row " + std::to_string(y);
            // A bar with x 2 and length 3 may own columns 2, 3 and 4 only.
            if (x < bar.x || x >= bar.x + bar.length) return "grid cell " + At(x, y) + " lies outside its bar";
            onGrid.insert(id);
        }
    for (int id : onGrid) {
        const BoardRules::Bar& bar = b.bars[size_t(id)];
        std::string where = "the bar at " + At(bar.x, bar.y);
        if (bar.length < 1 || bar.length > 4) return where + " has length " + std::to_string(bar.length);
        // The cells are already known to lie within the bar's span, so a matching count means the
        // span has no gap.
        int cells = int(b.CellsOf(id).size());
        if (cells != bar.length)
            return where + " has " + std::to_string(cells) + " cells in the grid, length " + std::to_string(bar.length);
    }

    // The view: the objects stand for exactly the model's bars (unless the board is being
    // thrown off, when they fly away on their own).
    if (gc.disarmed()) return "";
    const auto& view = gc.view().bars();
    // This direction catches leftover objects; the calls to object() below catch bars whose object
    // is missing or wrong.
    for (auto& [id, ref] : view)
        if (!onGrid.count(id) && !pendingRow.count(id)) return "the view holds bar " + std::to_string(id) + ", which the board does not";
    // Finds the object of a bar and checks its length and its number of cells. `out` may be null
    // or unfit when a message comes back, so callers use it only after an empty result.
    auto object = [&](int id, const std::string& where, GameObject*& out) -> std::string {
        out = gc.view().Of(id);
        if (!out) return where + " has no object";
        auto* t = out->GetComponent<Tetromino>();
        GameObject* blocks = t ? t->Blocks() : nullptr;
        int length = b.bars[size_t(id)].length;
        if (!t || t->block_type != length) return where + " is shown by an object of another length";
        if (!blocks || int(blocks->children().size()) != length)
            return where + " is shown without " + std::to_string(length) + " cells";
        return "";
    };
    for (auto& [id, r] : pendingRow) {
        GameObject* obj = nullptr;
        std::string where = "pending row " + std::to_string(r);
        if (std::string v = object(id, where + "'s bar " + std::to_string(id), obj); !v.empty()) return v;
        // Pending rows wait below row 0, so any height from 0 up counts as being on the board.
        float y = obj->transform().position().y;
        if (y >= 0) return where + " has a bar at y " + std::to_string(y) + ", on the board";
    }
    const GameObject* ghost = gc.drag().ghost();
    std::set<const GameObject*> shown;
    for (int id : onGrid) {
        const BoardRules::Bar& bar = b.bars[size_t(id)];
        std::string where = "the bar at " + At(bar.x, bar.y);
        GameObject* obj = nullptr;
        if (std::string v = object(id, where, obj); !v.empty()) return v;
        // Recorded before the position test is skipped, so that a flying or held bar of the grid
        // is not reported as a stray further down.
        shown.insert(obj);
        // The held bar follows the pointer and may stand between columns, so only bars at rest are
        // compared.
        if (!settled || Flying(obj) || obj == gc.drag().held()) continue;
        // Rounding forgives small offsets: a bar of column 3 passes at 3.2 and fails at 3.8.
        eng::Vec3 p = obj->transform().position();
        if (eng::RoundToInt(p.x) != bar.x || eng::RoundToInt(p.y) != bar.y)
            return where + " stands at (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") while the game is idle";
    }

    // Once everything has come to rest, a bar in play and not flying off is on the grid, in a
    // pending row, or is the drag ghost.
    if (settled)
        for (auto* t : Tetromino::Live()) {
            const GameObject* bar = t->gameObject();
            if (shown.count(bar) || bar == ghost || Flying(bar) || !bar->activeInHierarchy()) continue;
            if (gc.view().IdOf(bar) >= 0) continue;  // a pending bar
            eng::Vec3 p = bar->transform().position();
            int x = eng::RoundToInt(p.x), y = eng::RoundToInt(p.y);
            // The whole bar must fit to count as standing on the grid: on 8 columns, length 3 fits
            // at x 5 (5 + 3 = 8) but not at x 6.
            if (x >= 0 && x + t->block_type <= W && y >= 0 && y < H)
                return "a bar stands at " + At(x, y) + " but the grid does not hold it";
            // This catches bars past the sides or in the two rows above the top. Bars below row 0
            // or higher up are left alone.
            if (y >= 0 && y < H + 2) return "a bar stands at " + At(x, y) + ", outside the 8x12 board";
        }
    return "";
}

std::string InvariantChecker::Check(GameDriver& d) {
    GameController* gc = d.game();
    if (!gc) return "";
    // The object id is packed with its index in the low 32 bits and its generation in the high 32,
    // so a new component that reuses an index is still told apart.
    if (gc->id().index != uint32_t(board_) || gc->id().generation != uint32_t(board_ >> 32)) {
        board_ = uint64_t(gc->id().index) | uint64_t(gc->id().generation) << 32;
        // A new board starts from its own score; keeping the old board's would make the change
        // look like a fall.
        lastScore_ = gc->model().score;
        idleFrames_ = 0;
    }
    // A new game starts from 0 and may score in the very frame it begins (its opening is played
    // at once).
    if (gc->model().game != game_) {
        game_ = gc->model().game;
        lastScore_ = 0;
    }
    // Resting means time went by with nothing to do: under a popup that stops game time, bars
    // may stand still halfway through a fall.
    bool resting = d.Idle() && !eng::Input::GetMouseButton(0) && eng::Time::timeScale() > 0;
    // One frame that is not resting starts the count again, so positions are compared from the
    // 30th resting frame in a row.
    idleFrames_ = resting ? idleFrames_ + 1 : 0;
    std::string v = CheckBoard(*gc, idleFrames_ >= kSettleFrames);
    if (!v.empty()) return v;
    int score = gc->model().score;
    // Within a game the score only adds.
    if (score < lastScore_)
        return "the score fell from " + std::to_string(lastScore_) + " to " + std::to_string(score) + " within a game";
    lastScore_ = score;
    int coins = eng::Prefs::GetInt("CurrentCoins", 0);
    if (coins < 0) return "CurrentCoins is " + std::to_string(coins);
    return "";
}

namespace {

// One frame's worth of input; `click` resolves the button when its frame comes, since the
// screen may have changed meanwhile.
struct Action {
    // Left empty with `click` false, an action is a frame that passes without new input.
    std::vector<eng::Input::Event> events;
    bool click = false;
};

// Choices are drawn from rng_ in sequence, so adding, removing or reordering a draw changes what
// an existing seed plays from there on.
class Monkey {
public:
    Monkey(GameDriver& d, uint64_t seed, MonkeyResult& r, bool liveness)
        : d_(d), rng_(seed * 7919 + 13), r_(r), liveness_(liveness) {}

    // What was planned is dropped (the probe takes over); a pressed finger is let go by it.
    void Clear() { plan_.clear(); }

    void Frame() {
        // Each branch of Plan must queue at least one action, since front() on an empty deque is
        // undefined.
        if (plan_.empty()) Plan();
        Action a = std::move(plan_.front());
        // Popped before Click runs, because Click puts the release at the front of the plan and it
        // has to be the next action.
        plan_.pop_front();
        if (a.click) Click();
        for (auto& e : a.events) {
            if (e.type == eng::Input::Event::Type::PointerDown) ++r_.presses;
            eng::Input::Queue(e);
        }
    }

private:
    using T = eng::Input::Event::Type;
    eng::Vec2 Cell(float x, float y) { return d_.CellToScreen(x, y); }
    float Jitter(float amount) { return rng_.Range(-amount, amount); }
    void Push(std::vector<eng::Input::Event> e) { plan_.push_back({std::move(e), false}); }
    // Waits are queued as empty actions; 0 adds none.
    void Wait(int frames) {
        for (int i = 0; i < frames; ++i) plan_.push_back({});
    }

    void Plan() {
        // Out of 100: 40 drags, 18 clicks, 5 Escape, 2 any key, 5 raw events and 2 pad actions.
        // Liveness adds 5 game keys and 5 more pad actions, taken from the waiting, which drops
        // from 28 to 18.
        int r = rng_.Range(0, 100);
        if (r < 40) Drag();
        else if (r < 58) {
            plan_.push_back({{}, true});
            Wait(rng_.Range(1, 30));
        } else if (r < 63) Key(eng::Key::Escape);
        else if (r < 65) Key(eng::Key(rng_.Range(0, int(eng::Key::Count))));
        else if (r < 70) Raw();
        else if (r < 72) Pad();
        else if (liveness_ && r < 77) GameKey();
        else if (liveness_ && r < 82) Pad();
        else Wait(rng_.Range(1, 90));
    }

    // The keys the screens and the board answer, often, at any moment (the liveness mode).
    void GameKey() {
        static constexpr eng::Key kKeys[] = {eng::Key::Escape, eng::Key::Enter, eng::Key::Space, eng::Key::M,
                                             eng::Key::H,      eng::Key::T,     eng::Key::Left,  eng::Key::Right,
                                             eng::Key::Up,     eng::Key::Down,  eng::Key::Menu};
        Key(kKeys[rng_.Range(0, int(std::size(kKeys)))]);
    }

    // Plans the whole gesture at once from the board as it stands now; the board may change while
    // the queued frames play out.
    void Drag() {
        ++r_.drags;
        GameController* gc = d_.game();
        const BoardRules::Board none;
        const BoardRules::Board& b = gc ? gc->model().board : none;
        std::vector<int> ids = BoardRules::CollectBars(b);
        float x = float(rng_.Range(0, BoardRules::kWidth)), y = float(rng_.Range(0, BoardRules::kHeight));
        // Eight times in ten the press aims at a cell of a real bar; otherwise, or when there are
        // no bars, it goes to a random cell.
        if (!ids.empty() && rng_.Range(0, 10) < 8) {
            const auto& bar = b.bars[size_t(ids[size_t(rng_.Range(0, int(ids.size())))])];
            x = float(bar.x + rng_.Range(0, bar.length));
            y = float(bar.y);
        }
        eng::Vec2 from = Cell(x + Jitter(0.4f), y + Jitter(0.4f));
        // The target runs from one column left of the board to one column right of it, so drags
        // also push against the edges.
        float toX = float(rng_.Range(-1, BoardRules::kWidth + 1)) + Jitter(0.5f);
        // Three drags in four stay level; the rest drift up to two rows up or down.
        float toY = rng_.Range(0, 4) == 0 ? y + Jitter(2) : y;
        eng::Vec2 to = Cell(toX, toY);
        Push({{T::PointerMove, from}, {T::PointerDown, from}});
        int steps = rng_.Range(1, 7);
        for (int i = 1; i <= steps; ++i) {
            // The last step has t = 1 and so ends on `to`, where the release happens: four steps
            // give 0.25, 0.5, 0.75 and 1.
            float t = float(i) / float(steps);
            Push({{T::PointerMove, {eng::Lerp(from.x, to.x, t), eng::Lerp(from.y, to.y, t)}}});
            Wait(rng_.Range(0, 3));
        }
        // Now and then the finger stays down, so the next press finds the pointer held.
        if (rng_.Range(0, 10) > 0) Push({{T::PointerUp, to}});
        Wait(rng_.Range(0, 20));
    }

    void Key(eng::Key k) {
        if (k == eng::Key::Escape) ++r_.backs;
        else ++r_.keys;
        eng::Input::Event down{T::KeyDown, {}, k}, up{T::KeyUp, {}, k};
        // Press and release are separate actions, so the key is down across a frame boundary.
        Push({down});
        Push({up});
        Wait(rng_.Range(0, 20));
    }

    // A pad button tapped or held into the next action, or the stick pushed anywhere, now
    // and then left off centre.
    void Pad() {
        ++r_.pads;
        if (rng_.Range(0, 3) == 0) {
            Push({{T::PadStick, {rng_.Range(-1.0f, 1.0f), rng_.Range(-1.0f, 1.0f)}}});
            Wait(rng_.Range(0, 10));
            if (rng_.Range(0, 4) > 0) Push({{T::PadStick, {0, 0}}});
            return;
        }
        auto b = eng::PadButton(rng_.Range(0, int(eng::PadButton::Count)));
        // Key::Count only fills the key's place in the event, so that the button lands in its own
        // field.
        Push({{T::PadDown, {}, eng::Key::Count, b}});
        Wait(rng_.Range(0, 5));
        if (rng_.Range(0, 10) > 0) Push({{T::PadUp, {}, eng::Key::Count, b}});
        Wait(rng_.Range(0, 20));
    }

    // Anything at all, anywhere, including just off the screen.
    void Raw() {
        // A single event without its counterpart: a release may come with nothing pressed, or a
        // press with no release planned.
        ++r_.raw;
        eng::Vec2 p{rng_.Range(-20.0f, float(eng::Screen::width()) + 20), rng_.Range(-20.0f, float(eng::Screen::height()) + 20)};
        T types[] = {T::PointerDown, T::PointerUp, T::PointerMove};
        Push({{types[rng_.Range(0, 3)], p}});
    }

    void Click() {
        auto buttons = eng::UISystem::VisibleButtons();
        // With nothing to click the frame passes without input and is not counted as a click.
        if (buttons.empty()) return;
        eng::Button* b = buttons[size_t(rng_.Range(0, int(buttons.size())))];
        eng::UISystem::ScreenRect rect;
        if (!eng::UISystem::Layout(b->gameObject(), rect)) return;
        ++r_.clicks;
        // Aims within the middle 60% of each side: a button 100 wide at x 10 is hit between 30 and
        // 70.
        eng::Vec2 c{rect.rect.x + rect.rect.w * rng_.Range(0.2f, 0.8f), rect.rect.y + rect.rect.h * rng_.Range(0.2f, 0.8f)};
        eng::Input::Queue({T::PointerMove, c});
        eng::Input::Queue({T::PointerDown, c});
        // These events go straight to the input queue and bypass the counting loop in Frame, so
        // the press is counted here.
        ++r_.presses;
        // The release goes ahead of the waits planned after the click, so it comes in the next
        // frame.
        plan_.push_front({{{T::PointerUp, c}}, false});
    }

    GameDriver& d_;
    eng::Rng rng_;
    MonkeyResult& r_;
    bool liveness_;
    std::deque<Action> plan_;
};

}  // namespace

MonkeyResult RunMonkeyFrames(const MonkeyOptions& o) {
    MonkeyResult r;
    if (o.frames < 1 || o.frames > kMaxFrames) {
        r.violation = "the frame count must be from 1 to " + std::to_string(kMaxFrames);
        return r;
    }
    GameDriver d({.dataDir = o.dataDir, .seed = o.seed, .overlays = o.liveness && o.seed % 2 == 0});
    if (!d.ok()) {
        r.violation = d.error();
        return r;
    }
    // Each seed meets the ads network in one of its moods, so every branch of the continue
    // offer gets visited across seeds.
    const GameDriver::Rewarded moods[] = {GameDriver::Rewarded::Complete, GameDriver::Rewarded::Skip,
                                          GameDriver::Rewarded::Fail};
    // The remainders by 3 and by 2 are independent, so six consecutive seeds cover every pairing:
    // seed 7 skips the rewarded ad and shows the interstitial.
    GameDriver::SetAds(moods[o.seed % 3]);
    GameDriver::SetAds(o.seed % 2 ? GameDriver::Interstitial::Show : GameDriver::Interstitial::Fail);
    // On failure the reason is left in r.violation and no frame has been run.
    if (!d.BeginLoad(&r.violation)) return r;
    Monkey monkey(d, o.seed, r, o.liveness);
    InvariantChecker checker;
    FlowInvariants flowChecks;
    RecoveryProbe probe;
    // Burst lengths have their own generator, so drawing one does not shift the monkey's sequence.
    eng::Rng bursts(o.seed * 104729 + 7);
    // 10 to 60 s of tapping, then the way back to a board that takes a move.
    auto burst = [&bursts] { return bursts.Range(600, 3601); };
    int burstLeft = burst();
    bool probing = false;
    int lastScore = 0;
    for (r.frames = 0; r.frames < o.frames;) {
        if (!o.liveness) {
            monkey.Frame();
        } else if (!probing) {
            monkey.Frame();
            if (--burstLeft <= 0) {
                probing = true;
                // A used probe would keep its frame count and its note that PLAY was pressed, so
                // each recovery starts with a new one.
                probe = RecoveryProbe();
                monkey.Clear();
            }
        } else if (probe.Step(d)) {
            probing = false;
            ++r.probes;
            r.longestProbe = std::max(r.longestProbe, probe.frames());
            burstLeft = burst();
        } else if (probe.frames() > RecoveryProbe::kLimitFrames) {
            r.violation = "no board took a move 30 s after the burst: " + Situation(d);
            r.board = d.BoardPicture();
            break;
        }
        // Input queued above is played by this step, and the checks then see its result. The frame
        // is counted first, so a reported violation includes the frame that showed it.
        d.Step();
        ++r.frames;
        r.violation = checker.Check(d);
        // The flow is checked only when the board holds, so its result cannot overwrite the
        // board's message.
        if (r.violation.empty() && o.liveness) r.violation = flowChecks.Check(d);
        if (checker.settled()) ++r.settledFrames;
        if (GameController* gc = d.game()) {
            // A new game is recognised by a drop in score, such as 120 to 0; one that follows a
            // game left at 0 is not counted.
            if (gc->model().score < lastScore) ++r.newGames;
            lastScore = gc->model().score;
            r.maxScore = std::max(r.maxScore, lastScore);
        }
        if (!r.violation.empty()) {
            r.board = d.BoardPicture();
            break;
        }
    }
    return r;
}

int RunMonkey(const MonkeyOptions& o, std::ostream& out, std::ostream& err) {
    // Tested here as well so that a bad option exits with 2, apart from the 1 of a failed run.
    if (o.frames < 1 || o.frames > kMaxFrames) {
        err << "monkey: --frames must be from 1 to " << kMaxFrames << "\n";
        return 2;
    }
    MonkeyResult r = RunMonkeyFrames(o);
    if (!r.violation.empty()) {
        err << "monkey: seed " << o.seed << " frame " << r.frames << ": " << r.violation << "\n" << r.board;
        err << "reproduce: marrowfen monkey" << (o.liveness ? " --liveness" : "") << " --frames " << r.frames
            << " --seed " << o.seed << "\n";
        return 1;
    }
    // The ordered type keeps the keys in the order they are added; the plain json type would sort
    // them by name.
    nlohmann::ordered_json j;
    j["seed"] = o.seed;
    j["frames"] = r.frames;
    j["presses"] = r.presses;
    j["drags"] = r.drags;
    j["clicks"] = r.clicks;
    j["backs"] = r.backs;
    j["keys"] = r.keys;
    j["raw"] = r.raw;
    j["pads"] = r.pads;
    j["settled_frames"] = r.settledFrames;
    j["new_games"] = r.newGames;
    j["max_score"] = r.maxScore;
    if (o.liveness) {
        j["probes"] = r.probes;
        j["longest_probe_frames"] = r.longestProbe;
    }
    // A constant, since any violation has already returned above.
    j["violations"] = 0;
    out << j.dump() << "\n";
    return 0;
}

}  // namespace tools
