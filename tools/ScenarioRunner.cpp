#include "tools/ScenarioRunner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "game/board/Entity.h"
#include "game/board/GameController.h"
#include "game/board/Tetromino.h"
#include "game/screens/AdsStandIn.h"
#include "tools/GameDriver.h"
#include "tools/InputRecorder.h"

namespace tools {
namespace {

struct Arity {
    int minArgs, maxArgs;
};
const std::map<std::string, Arity>& Commands() {
    static const std::map<std::string, Arity> c = {
        {"seed", {1, 1}},    {"prefs", {2, 2}},  {"next", {1, 1}},    {"start", {0, 0}},  {"clear", {0, 0}},
        {"row", {2, 2}},     {"pending", {1, 1}}, {"drag", {3, 3}},   {"press", {2, 2}},  {"move", {1, 1}},
        {"release", {0, 0}}, {"click", {1, 1}},  {"back", {0, 0}},    {"key", {1, 1}},    {"ads", {2, 2}},
        {"wait", {1, 1}},    {"frames", {1, 1}}, {"idle", {0, 0}},    {"print", {1, 1}},  {"expect", {2, 3}},
    };
    return c;
}

bool ParseInt(const std::string& s, long long& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool ParseNumber(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}

// Keys of the game whose type is fixed; other keys take the type the value looks like.
const std::set<std::string>& FloatKeys() {
    static const std::set<std::string> k = {"IsSoundSave"};
    return k;
}

nlohmann::json ParseValue(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return text;  // bare words compare as strings: `expect state PLAY`
    return j;
}

nlohmann::json PrefJson(const std::string& key) {
    const auto& all = eng::Prefs::All();
    auto it = all.find(key);
    if (it == all.end()) return nullptr;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    if (auto* f = std::get_if<float>(&it->second)) return double(*f);
    return std::get<std::string>(it->second);
}

std::string Rest(const ScriptCommand& c, size_t from) {
    std::string s;
    for (size_t i = from; i < c.words.size(); ++i) s += (i > from ? " " : "") + c.words[i];
    return s;
}

struct Failure {
    int code;
    std::string message;
};

class Runner {
public:
    Runner(const ScriptOptions& o, std::ostream& out) : options_(o), out_(out) {}

    // Returns 0, or the exit code with `failure_` set.
    int Run(const std::vector<ScriptCommand>& cmds) {
        if (!options_.recordPath.empty() && !Recordable(cmds)) return failure_.code;
        int code = 0;
        for (const auto& c : cmds) {
            line_ = c.line;
            if (!Exec(c)) {
                code = failure_.code;
                break;
            }
        }
        std::string error;
        if (!InputRecorder::Stop(&error) && code == 0) {
            failure_ = {2, error};
            code = 2;
        }
        return code;
    }
    const Failure& failure() const { return failure_; }

private:
    // A replay feeds recorded input to a fresh game: commands that change the game directly
    // would be lost, so a recorded script may not use them.
    bool Recordable(const std::vector<ScriptCommand>& cmds) {
        static const std::set<std::string> direct = {"next", "start", "clear", "row", "pending", "ads"};
        bool started = false;
        for (const auto& c : cmds) {
            line_ = c.line;
            const std::string& w = c.words[0];
            if (direct.count(w)) return Fail(2, w + " changes the game outside its input and cannot be recorded");
            if ((w == "seed" || w == "prefs") && started) return Fail(2, w + " after the game started cannot be recorded");
            if (w != "seed" && w != "prefs") started = true;
        }
        return true;
    }

    bool Fail(int code, const std::string& m) {
        failure_ = {code, "line " + std::to_string(line_) + ": " + m};
        return false;
    }

    bool EnsureDriver() {
        if (driver_) return true;
        GameDriver::Options o;
        o.dataDir = options_.dataDir;
        o.seed = seed_;
        driver_ = std::make_unique<GameDriver>(o);
        if (!driver_->ok()) return Fail(2, driver_->error());
        for (auto& [k, v] : prefs_) v();
        std::string error;
        if (!options_.recordPath.empty() && !InputRecorder::Start(options_.recordPath, seed_, &error)) return Fail(2, error);
        return true;
    }

    bool EnsureGame() {
        if (!EnsureDriver()) return false;
        if (driver_->loaded()) return true;
        std::string err;
        driver_->ClearSounds();
        if (!driver_->LoadGame(&err)) return Fail(err.find("settle") != std::string::npos ? 1 : 2, err.empty() ? "board did not settle" : err);
        if (auto* l = driver_->rows())
            for (auto& row : queued_) l->injected.push_back(row);
        queued_.clear();
        return true;
    }

    bool Settle() {
        if (!driver_->RunUntilIdle(120)) return Fail(1, "board did not settle");
        return true;
    }

    void BeginAdvance() { driver_->ClearSounds(); }
    void EndAdvance() { lastSounds_ = driver_->Sounds(); }

    bool Exec(const ScriptCommand& c) {
        const std::string& cmd = c.words[0];
        if (cmd == "seed") {
            long long v = 0;
            ParseInt(c.words[1], v);
            seed_ = uint64_t(v);
            eng::Random::Seed(seed_);
            return true;
        }
        if (cmd == "prefs") return SetPref(c.words[1], c.words[2]);
        if (cmd == "next") {
            std::vector<BoardRules::RowBar> bars;
            BoardRules::ParseRow(c.words[1], bars, nullptr);
            if (driver_ && driver_->loaded()) {
                if (auto* l = driver_->rows()) l->injected.push_back(bars);
            } else {
                queued_.push_back(bars);
            }
            return true;
        }
        if (cmd == "ads") return Ads(c.words[1], c.words[2]);
        if (!EnsureGame()) return false;
        GameController* gc = driver_->game();
        if (!gc) return Fail(2, "the game has no board");
        if (cmd == "start") {
            BeginAdvance();
            gc->StartGame();
            driver_->Step();
            bool ok = Settle();
            EndAdvance();
            return ok;
        }
        if (cmd == "clear") {
            ClearBoard(gc);
            return true;
        }
        if (cmd == "row") return SetRow(gc, std::stoi(c.words[1]), c.words[2]);
        if (cmd == "pending") return AddPending(gc, c.words[1]);
        if (cmd == "drag") {
            BeginAdvance();
            int x = std::stoi(c.words[1]), y = std::stoi(c.words[2]), to = std::stoi(c.words[3]);
            Press(x, y);
            Move(to);
            driver_->PointerUp(driver_->pointer());
            driver_->Step();
            bool ok = Settle();
            EndAdvance();
            return ok;
        }
        if (cmd == "press") {
            BeginAdvance();
            Press(std::stoi(c.words[1]), std::stoi(c.words[2]));
            EndAdvance();
            return true;
        }
        if (cmd == "move") {
            BeginAdvance();
            Move(std::stoi(c.words[1]));
            EndAdvance();
            return true;
        }
        if (cmd == "release") {
            BeginAdvance();
            driver_->PointerUp(driver_->pointer());
            driver_->Step();
            bool ok = Settle();
            EndAdvance();
            return ok;
        }
        if (cmd == "click") return Click(c.words[1]);
        if (cmd == "back" || cmd == "key") {
            eng::Key k = eng::Key::Escape;
            if (cmd == "key") {
                std::string name = c.words[1];
                for (auto& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
                static const std::map<std::string, eng::Key> keys = {
                    {"T", eng::Key::T},         {"ESCAPE", eng::Key::Escape}, {"BACK", eng::Key::Escape},
                    {"SPACE", eng::Key::Space}, {"ENTER", eng::Key::Enter},   {"LEFT", eng::Key::Left},
                    {"RIGHT", eng::Key::Right}, {"UP", eng::Key::Up},         {"DOWN", eng::Key::Down},
                };
                auto it = keys.find(name);
                if (it == keys.end()) return Fail(2, "unknown key " + c.words[1]);
                k = it->second;
            }
            BeginAdvance();
            eng::Input::KeyDown(k);
            driver_->Step();
            eng::Input::KeyUp(k);
            driver_->Step();
            bool ok = Settle();
            EndAdvance();
            return ok;
        }
        if (cmd == "wait" || cmd == "frames") {
            double v = 0;
            ParseNumber(c.words[1], v);
            int frames = cmd == "wait" ? int(std::lround(v * 60)) : int(v);
            BeginAdvance();
            driver_->Step(frames);
            EndAdvance();
            return true;
        }
        if (cmd == "idle") {
            BeginAdvance();
            bool ok = Settle();
            EndAdvance();
            return ok;
        }
        if (cmd == "print") {
            const std::string& what = c.words[1];
            if (what == "board") out_ << driver_->BoardPicture();
            else if (what == "state") out_ << StateJson().dump() << "\n";
            else if (what == "hash") out_ << driver_->Hash() << "\n";
            return true;
        }
        if (cmd == "expect") return Expect(c);
        return Fail(2, "unknown command " + cmd);
    }

    nlohmann::ordered_json StateJson() {
        auto s = driver_->State();
        s["sounds"] = lastSounds_;
        return s;
    }

    bool SetPref(const std::string& key, const std::string& value) {
        auto apply = [key, value] {
            long long i = 0;
            double d = 0;
            if (FloatKeys().count(key) && ParseNumber(value, d)) eng::Prefs::SetFloat(key, float(d));
            else if (ParseInt(value, i) && i >= INT32_MIN && i <= INT32_MAX) eng::Prefs::SetInt(key, int(i));
            else if (ParseNumber(value, d)) eng::Prefs::SetFloat(key, float(d));
            else eng::Prefs::SetString(key, value);
        };
        prefs_.emplace_back(key, apply);
        if (driver_) {
            apply();
            Entity::Load();
        }
        return true;
    }

    bool Ads(const std::string& kind, const std::string& answer) {
        if (kind == "rewarded") {
            AdsStandIn::rewarded = answer == "complete" ? AdsStandIn::Rewarded::Complete
                                   : answer == "skip"   ? AdsStandIn::Rewarded::Skip
                                                        : AdsStandIn::Rewarded::Fail;
        } else {
            AdsStandIn::interstitial = answer == "show" ? AdsStandIn::Interstitial::Show : AdsStandIn::Interstitial::Fail;
        }
        return true;
    }

    void ClearBoard(GameController* gc) {
        for (int y = 0; y < BoardRules::kHeight; ++y)
            for (int x = 0; x < BoardRules::kWidth; ++x) {
                if (auto* bar = GameController::BarAt(x, y)) eng::GameObject::Destroy(bar);
                GameController::grid[size_t(x)][size_t(y)].reset();
            }
        for (auto& row : gc->HurdleList)
            for (auto& bar : row)
                if (bar) eng::GameObject::Destroy(bar.get());
        gc->HurdleList.clear();
    }

    eng::GameObject* Make(const BoardRules::RowBar& b, float y) {
        auto* l = driver_->rows();
        return l ? l->MakeRowBar(b.x, y, b.length, b.bomb, b.hard) : nullptr;
    }

    bool SetRow(GameController*, int y, const std::string& picture) {
        std::vector<BoardRules::RowBar> bars;
        BoardRules::ParseRow(picture, bars, nullptr);
        for (int x = 0; x < BoardRules::kWidth; ++x) {
            if (auto* bar = GameController::BarAt(x, y)) eng::GameObject::Destroy(bar);
            GameController::grid[size_t(x)][size_t(y)].reset();
        }
        for (auto& b : bars) {
            auto* bar = Make(b, float(y));
            if (!bar) return Fail(2, "cannot create a bar");
            auto* blocks = bar->Find("Blocks");
            for (int k = 0; blocks && k < int(blocks->children().size()); ++k)
                GameController::grid[size_t(b.x + k)][size_t(y)] = blocks->children()[size_t(k)];
        }
        return true;
    }

    bool AddPending(GameController* gc, const std::string& picture) {
        std::vector<BoardRules::RowBar> bars;
        BoardRules::ParseRow(picture, bars, nullptr);
        float y = -1.5f - float(gc->HurdleList.size());
        Row row;
        for (auto it = bars.rbegin(); it != bars.rend(); ++it)
            if (auto* bar = Make(*it, y)) row.push_back(bar);
        gc->HurdleList.push_back(std::move(row));
        return true;
    }

    void Press(int x, int y) {
        eng::Vec2 p = driver_->CellToScreen(float(x), float(y));
        driver_->PointerMove(p);
        driver_->PointerDown(p);
        driver_->Step();
        pressY_ = y;
    }

    void Move(int toX) {
        eng::Vec2 from = driver_->pointer();
        eng::Vec2 to = driver_->CellToScreen(float(toX), float(pressY_));
        const int steps = 4;
        for (int i = 1; i <= steps; ++i) {
            float t = float(i) / steps;
            driver_->PointerMove({eng::Lerp(from.x, to.x, t), eng::Lerp(from.y, to.y, t)});
            driver_->Step();
        }
    }

    bool Click(const std::string& name) {
        eng::Button* target = nullptr;
        for (auto* b : eng::UISystem::VisibleButtons())
            if (b->operation == name) {
                target = b;
                break;
            }
        if (!target)
            for (auto* b : eng::UISystem::VisibleButtons())
                if (b->gameObject()->name() == name) {
                    target = b;
                    break;
                }
        if (!target) return Fail(2, "no visible button " + name);
        eng::UISystem::ScreenRect r;
        eng::UISystem::Layout(target->gameObject(), r);
        eng::Vec2 c{r.rect.x + r.rect.w / 2, r.rect.y + r.rect.h / 2};
        BeginAdvance();
        driver_->PointerMove(c);
        driver_->PointerDown(c);
        driver_->Step();
        driver_->PointerUp(c);
        driver_->Step();
        bool ok = Settle();
        EndAdvance();
        return ok;
    }

    bool CompareRow(const std::string& what, const std::vector<BoardRules::RowBar>& actual, const std::string& picture) {
        std::vector<BoardRules::RowBar> want;
        BoardRules::ParseRow(picture, want, nullptr);
        std::string a = BoardRules::RowShape(actual), w = BoardRules::RowShape(want);
        if (a == w) return true;
        return Fail(1, "expected " + what + " " + w + ", got " + a);
    }

    static std::vector<BoardRules::RowBar> RowBars(const BoardRules::Board& b, int y) {
        std::vector<BoardRules::RowBar> out;
        for (int x = 0; x < BoardRules::kWidth;) {
            int bar = b.At(x, y);
            if (bar < 0) {
                ++x;
                continue;
            }
            const auto& info = b.bars[size_t(bar)];
            int len = 0;
            while (x + len < BoardRules::kWidth && b.At(x + len, y) == bar) ++len;
            out.push_back({x, len, info.bomb, info.stoneActive()});
            x += len;
        }
        return out;
    }

    bool Expect(const ScriptCommand& c) {
        const std::string& field = c.words[1];
        if (field == "sound") {
            const std::string& s = c.words[2];
            for (auto& played : lastSounds_)
                if (played == s) return true;
            return Fail(1, "expected sound " + s + ", got " + nlohmann::json(lastSounds_).dump());
        }
        if (field == "row") {
            int y = std::stoi(c.words[2]);
            return CompareRow("row " + c.words[2], RowBars(GameController::Snapshot(), y), c.words[3]);
        }
        if (field == "pending") {
            size_t n = size_t(std::stoul(c.words[2]));
            auto* gc = driver_->game();
            BoardRules::Board row;
            if (gc && n < gc->HurdleList.size())
                for (auto& ref : gc->HurdleList[n])
                    if (auto* bar = ref.get())
                        if (auto* t = bar->GetComponent<Tetromino>()) {
                            BoardRules::Bar b;
                            b.x = eng::RoundToInt(bar->transform().position().x);
                            b.length = t->block_type;
                            b.bomb = t->bomb_block;
                            b.hard = t->hard_block;
                            b.hardCounter = t->hard_block_break_counter;
                            row.Add(b);
                        }
            return CompareRow("pending " + c.words[2], RowBars(row, 0), c.words[3]);
        }
        if (field == "pref") {
            if (c.words.size() < 4) return Fail(2, "expect pref needs a key and a value");
            nlohmann::json want = ParseValue(c.words[3]), got = PrefJson(c.words[2]);
            if (want == got) return true;
            return Fail(1, "expected pref " + c.words[2] + " " + want.dump() + ", got " + got.dump());
        }
        auto state = StateJson();
        if (!state.contains(field)) return Fail(2, "unknown state field " + field);
        nlohmann::json want = ParseValue(Rest(c, 2));
        nlohmann::json got = nlohmann::json::parse(state[field].dump());
        if (want == got) return true;
        return Fail(1, "expected " + field + " " + want.dump() + ", got " + got.dump());
    }

    ScriptOptions options_;
    std::ostream& out_;
    std::unique_ptr<GameDriver> driver_;
    uint64_t seed_ = 1;
    int line_ = 0;
    int pressY_ = 0;
    Failure failure_{0, ""};
    std::vector<std::pair<std::string, std::function<void()>>> prefs_;
    std::vector<std::vector<BoardRules::RowBar>> queued_;
    std::vector<std::string> lastSounds_;
};

bool CheckCell(const std::string& s, int lo, int hi, const char* what, std::string& err) {
    long long v = 0;
    if (!ParseInt(s, v) || v < lo || v > hi) {
        err = std::string(what) + " must be " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + s;
        return false;
    }
    return true;
}

bool Validate(const ScriptCommand& c, std::string& err) {
    const auto& w = c.words;
    auto it = Commands().find(w[0]);
    if (it == Commands().end()) {
        err = "unknown command " + w[0];
        return false;
    }
    int n = int(w.size()) - 1;
    if (w[0] == "expect") {
        if (n < 2) {
            err = "expect needs a field and a value";
            return false;
        }
        if (w[1] == "row" || w[1] == "pending") {
            if (n != 3) {
                err = "expect " + w[1] + " needs a number and a picture";
                return false;
            }
            if (w[1] == "row" && !CheckCell(w[2], 0, 11, "a row", err)) return false;
            if (w[1] == "pending" && !CheckCell(w[2], 0, 1000, "a pending row", err)) return false;
            std::vector<BoardRules::RowBar> bars;
            return BoardRules::ParseRow(w[3], bars, &err);
        }
        if (w[1] == "pref" && n != 3) {
            err = "expect pref needs a key and a value";
            return false;
        }
        return true;
    }
    if (n < it->second.minArgs || n > it->second.maxArgs) {
        err = w[0] + " takes " + std::to_string(it->second.minArgs) +
              (it->second.maxArgs != it->second.minArgs ? " to " + std::to_string(it->second.maxArgs) : "") +
              " argument(s), got " + std::to_string(n);
        return false;
    }
    std::vector<BoardRules::RowBar> bars;
    long long v = 0;
    double d = 0;
    if (w[0] == "seed" && (!ParseInt(w[1], v) || v < 0)) return err = "seed must be a non-negative integer", false;
    if (w[0] == "next" || w[0] == "pending") return BoardRules::ParseRow(w[1], bars, &err);
    if (w[0] == "row") return CheckCell(w[1], 0, 11, "a row", err) && BoardRules::ParseRow(w[2], bars, &err);
    if (w[0] == "drag")
        return CheckCell(w[1], 0, 7, "a column", err) && CheckCell(w[2], 0, 11, "a row", err) &&
               CheckCell(w[3], 0, 7, "a column", err);
    if (w[0] == "press") return CheckCell(w[1], 0, 7, "a column", err) && CheckCell(w[2], 0, 11, "a row", err);
    if (w[0] == "move") return CheckCell(w[1], 0, 7, "a column", err);
    if (w[0] == "wait" && (!ParseNumber(w[1], d) || d < 0 || d > 3600)) return err = "wait takes seconds from 0 to 3600", false;
    if (w[0] == "frames" && (!ParseInt(w[1], v) || v < 0 || v > 216000)) return err = "frames takes 0 to 216000", false;
    if (w[0] == "print" && w[1] != "board" && w[1] != "state" && w[1] != "hash")
        return err = "print takes board, state or hash", false;
    if (w[0] == "ads") {
        bool ok = (w[1] == "rewarded" && (w[2] == "complete" || w[2] == "skip" || w[2] == "fail")) ||
                  (w[1] == "interstitial" && (w[2] == "show" || w[2] == "fail"));
        if (!ok) return err = "ads takes rewarded complete|skip|fail or interstitial show|fail", false;
    }
    return true;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand c;
        c.line = number;
        for (std::string w; words >> w;) c.words.push_back(w);
        if (c.words.empty()) continue;
        std::string err;
        if (!Validate(c, err)) {
            error = "line " + std::to_string(number) + ": " + err;
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

int RunScriptText(const std::string& text, const ScriptOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    if (!ParseScript(text, cmds, error)) {
        err << error << "\n";
        return 2;
    }
    Runner runner(options, out);
    int code = runner.Run(cmds);
    if (code != 0) err << runner.failure().message << "\n";
    return code;
}

int RunScript(const std::string& path, const ScriptOptions& options, std::ostream& out, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "line 0: cannot read " << path << "\n";
        return 2;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return RunScriptText(ss.str(), options, out, err);
}

}  // namespace tools
