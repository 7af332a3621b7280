#include "tools/Monkey.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "game/board/GameController.h"
#include "game/board/Tetromino.h"
#include "sdk/ads/AdsStandIn.h"
#include "tools/GameDriver.h"

namespace tools {
namespace {

using eng::GameObject;
constexpr int W = BoardRules::kWidth, H = BoardRules::kHeight;

std::string At(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

bool Flying(const GameObject* bar) { return bar->GetComponent<eng::Body>() != nullptr; }

}  // namespace

std::string CheckBoard(const GameController& gc, bool settled) {
    int state = int(static_cast<uint8_t>(gc.CURRENT_STATE));
    if (state > int(GAME_EVENT_TYPE::FINISH)) return "CURRENT_STATE holds " + std::to_string(state) + ", not a state";

    const auto& live = Tetromino::Live();
    std::set<const GameObject*> liveBars;
    for (auto* t : live) liveBars.insert(t->gameObject());
    std::set<const GameObject*> pending;
    for (size_t r = 0; r < gc.HurdleList.size(); ++r)
        for (auto& ref : gc.HurdleList[r])
            if (GameObject* bar = ref.get()) {
                pending.insert(bar);
                float y = bar->transform().position().y;
                if (y >= 0)
                    return "pending row " + std::to_string(r) + " has a bar at y " + std::to_string(y) + ", on the board";
            }
    const GameObject* ghost = gc.FakeBlock.get();

    // Grid side: every occupied cell is a cell of a live bar, in its place among the bar's cells.
    struct Seen {
        int row = -1, first = W, last = -1, count = 0;
    };
    std::map<const GameObject*, Seen> bars;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            GameObject* cell = GameController::grid[size_t(x)][size_t(y)].get();
            if (!cell) continue;
            GameObject* bar = BarOfCell(cell);
            auto* t = bar ? bar->GetComponent<Tetromino>() : nullptr;
            if (!t) return "grid cell " + At(x, y) + " is not a cell of a bar";
            if (!liveBars.count(bar)) return "grid cell " + At(x, y) + " belongs to a bar that is not in play";
            if (bar == ghost) return "grid cell " + At(x, y) + " belongs to the dragged bar's ghost";
            if (pending.count(bar)) return "grid cell " + At(x, y) + " belongs to a pending row";
            Seen& s = bars[bar];
            if (s.row >= 0 && s.row != y)
                return "the bar at " + At(x, y) + " also has cells in row " + std::to_string(s.row);
            s.row = y;
            s.first = std::min(s.first, x);
            s.last = std::max(s.last, x);
            ++s.count;
        }
    for (auto& [bar, s] : bars) {
        auto* t = bar->GetComponent<Tetromino>();
        GameObject* blocks = t->Blocks();
        std::string where = "the bar at " + At(s.first, s.row);
        if (t->block_type < 1 || t->block_type > 4) return where + " has block_type " + std::to_string(t->block_type);
        if (s.last - s.first + 1 != s.count) return where + " has cells in the grid that are not side by side";
        if (s.count != t->block_type)
            return where + " has " + std::to_string(s.count) + " cells in the grid, block_type " + std::to_string(t->block_type);
        if (!blocks || int(blocks->children().size()) != t->block_type)
            return where + " does not have block_type " + std::to_string(t->block_type) + " cells";
        for (int k = 0; k < s.count; ++k)
            if (GameController::grid[size_t(s.first + k)][size_t(s.row)].get() != blocks->children()[size_t(k)])
                return where + ": grid cell " + At(s.first + k, s.row) + " is not its cell " + std::to_string(k);
        if (!settled || Flying(bar) || bar == gc.SelectBlock.get()) continue;
        eng::Vec3 p = bar->transform().position();
        if (eng::RoundToInt(p.x) != s.first || eng::RoundToInt(p.y) != s.row)
            return where + " stands at (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") while the game is idle";
    }

    // Bar side, once everything has come to rest: a bar in play and not flying off stands in the
    // grid, in a pending row, or is the drag ghost.
    if (settled)
        for (auto* t : live) {
            const GameObject* bar = t->gameObject();
            if (bars.count(bar) || pending.count(bar) || bar == ghost || Flying(bar) || !bar->activeInHierarchy()) continue;
            eng::Vec3 p = bar->transform().position();
            int x = eng::RoundToInt(p.x), y = eng::RoundToInt(p.y);
            if (x >= 0 && x + t->block_type <= W && y >= 0 && y < H)
                return "a bar stands at " + At(x, y) + " but the grid does not hold it";
            if (y >= 0 && y < H + 2) return "a bar stands at " + At(x, y) + ", outside the 8x12 board";
        }
    return "";
}

std::string InvariantChecker::Check(GameDriver& d) {
    GameController* gc = d.game();
    if (!gc) return "";
    if (gc->id().index != uint32_t(board_) || gc->id().generation != uint32_t(board_ >> 32)) {
        board_ = uint64_t(gc->id().index) | uint64_t(gc->id().generation) << 32;
        lastScore_ = gc->CurrentScore;
        idleFrames_ = 0;
    }
    idleFrames_ = d.Idle() && !eng::Input::GetMouseButton(0) ? idleFrames_ + 1 : 0;
    std::string v = CheckBoard(*gc, idleFrames_ >= kSettleFrames);
    if (!v.empty()) return v;
    int score = gc->CurrentScore;
    // A reset starts the next game at 0; anything else only adds.
    if (score < lastScore_ && score != 0)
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
    std::vector<eng::Input::Event> events;
    bool click = false;
};

class Monkey {
public:
    Monkey(GameDriver& d, uint64_t seed, MonkeyResult& r) : d_(d), rng_(seed * 7919 + 13), r_(r) {}

    void Frame() {
        if (plan_.empty()) Plan();
        Action a = std::move(plan_.front());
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
    void Wait(int frames) {
        for (int i = 0; i < frames; ++i) plan_.push_back({});
    }

    void Plan() {
        int r = rng_.Range(0, 100);
        if (r < 40) Drag();
        else if (r < 58) {
            plan_.push_back({{}, true});
            Wait(rng_.Range(1, 30));
        } else if (r < 63) Key(eng::Key::Escape);
        else if (r < 65) Key(eng::Key(rng_.Range(0, int(eng::Key::Count))));
        else if (r < 72) Raw();
        else Wait(rng_.Range(1, 90));
    }

    void Drag() {
        ++r_.drags;
        BoardRules::Board b = GameController::Snapshot();
        float x = float(rng_.Range(0, BoardRules::kWidth)), y = float(rng_.Range(0, BoardRules::kHeight));
        if (!b.bars.empty() && rng_.Range(0, 10) < 8) {
            const auto& bar = b.bars[size_t(rng_.Range(0, int(b.bars.size())))];
            x = float(bar.x + rng_.Range(0, bar.length));
            y = float(bar.y);
        }
        eng::Vec2 from = Cell(x + Jitter(0.4f), y + Jitter(0.4f));
        float toX = float(rng_.Range(-1, BoardRules::kWidth + 1)) + Jitter(0.5f);
        float toY = rng_.Range(0, 4) == 0 ? y + Jitter(2) : y;
        eng::Vec2 to = Cell(toX, toY);
        Push({{T::PointerMove, from}, {T::PointerDown, from}});
        int steps = rng_.Range(1, 7);
        for (int i = 1; i <= steps; ++i) {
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
        Push({down});
        Push({up});
        Wait(rng_.Range(0, 20));
    }

    // Anything at all, anywhere, including just off the screen.
    void Raw() {
        ++r_.raw;
        eng::Vec2 p{rng_.Range(-20.0f, float(eng::Screen::width()) + 20), rng_.Range(-20.0f, float(eng::Screen::height()) + 20)};
        T types[] = {T::PointerDown, T::PointerUp, T::PointerMove};
        Push({{types[rng_.Range(0, 3)], p}});
    }

    void Click() {
        auto buttons = eng::UISystem::VisibleButtons();
        if (buttons.empty()) return;
        eng::Button* b = buttons[size_t(rng_.Range(0, int(buttons.size())))];
        eng::UISystem::ScreenRect rect;
        if (!eng::UISystem::Layout(b->gameObject(), rect)) return;
        ++r_.clicks;
        eng::Vec2 c{rect.rect.x + rect.rect.w * rng_.Range(0.2f, 0.8f), rect.rect.y + rect.rect.h * rng_.Range(0.2f, 0.8f)};
        eng::Input::Queue({T::PointerMove, c});
        eng::Input::Queue({T::PointerDown, c});
        ++r_.presses;
        plan_.push_front({{{T::PointerUp, c}}, false});
    }

    GameDriver& d_;
    eng::Rng rng_;
    MonkeyResult& r_;
    std::deque<Action> plan_;
};

}  // namespace

MonkeyResult RunMonkeyFrames(const MonkeyOptions& o) {
    MonkeyResult r;
    GameDriver d({.seed = o.seed});
    if (!d.ok()) {
        r.violation = d.error();
        return r;
    }
    // Each seed meets the ads network in one of its moods, so every branch of the continue
    // offer gets visited across seeds.
    using sdk::AdsStandIn;
    const AdsStandIn::Rewarded moods[] = {AdsStandIn::Rewarded::Complete, AdsStandIn::Rewarded::Skip,
                                          AdsStandIn::Rewarded::Fail};
    AdsStandIn::rewarded = moods[o.seed % 3];
    AdsStandIn::interstitial = o.seed % 2 ? AdsStandIn::Interstitial::Show : AdsStandIn::Interstitial::Fail;
    if (!d.BeginLoad(&r.violation)) return r;
    Monkey monkey(d, o.seed, r);
    InvariantChecker checker;
    int lastScore = 0;
    for (r.frames = 0; r.frames < o.frames;) {
        monkey.Frame();
        d.Step();
        ++r.frames;
        r.violation = checker.Check(d);
        if (checker.settled()) ++r.settledFrames;
        if (GameController* gc = d.game()) {
            if (gc->CurrentScore < lastScore) ++r.newGames;
            lastScore = gc->CurrentScore;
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
    MonkeyResult r = RunMonkeyFrames(o);
    if (!r.violation.empty()) {
        err << "monkey: seed " << o.seed << " frame " << r.frames << ": " << r.violation << "\n" << r.board;
        return 1;
    }
    nlohmann::ordered_json j;
    j["seed"] = o.seed;
    j["frames"] = r.frames;
    j["presses"] = r.presses;
    j["drags"] = r.drags;
    j["clicks"] = r.clicks;
    j["backs"] = r.backs;
    j["keys"] = r.keys;
    j["raw"] = r.raw;
    j["settled_frames"] = r.settledFrames;
    j["new_games"] = r.newGames;
    j["max_score"] = r.maxScore;
    j["violations"] = 0;
    out << j.dump() << "\n";
    return 0;
}

}  // namespace tools
