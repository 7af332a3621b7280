/*
 * Plays a script of text commands against the real game and turns the result into a status, a
 * message and an exit code. The whole script is parsed and its arguments checked against one
 * command table before anything runs; the actions then rely on those checks and parse the same
 * words again without testing for failure. Commands before the first playing one only store what
 * they ask for, and it is applied when the driver or the game comes up. Playing commands go
 * through simulated input and fixed frames, then run on until the board is idle. The first failure
 * ends the run, after which the screenshot is taken and the recording closed.
 */
#include "tools/ScenarioRunner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Random.h"
#include "engine/storage/DataFolder.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/remote/FirebaseRemoteComponent.h"
#include "framework/remote/FirebaseRemoteConfigManager.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PromoManager.h"
#include "game/board/GameController.h"
#include "game/daily/DailyGame.h"
#include "game/records/GameRecords.h"
#include "game/progress/PlayerProgress.h"
#include "game/rows/Leveling.h"
#include "game/screens/ScreenManager.h"
#include "tools/CommandLine.h"
#include "tools/GameDriver.h"
#include "tools/InputRecorder.h"
#include "sdk/appsflyer/AppsFlyer.h"
#include "sdk/facebook/FacebookAppEvents.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/firebase/FirebaseRemoteConfigStandIn.h"

namespace tools {
namespace {

using script::Echo;
using script::ParseInt;
using script::ParseNumber;
using Words = std::vector<std::string>;

// Keys of the game whose type is fixed; other keys take the type the value looks like.
const std::set<std::string>& FloatKeys() {
    // Without this entry `prefs IsSoundSave 1` would be stored as an int, because SetPref tries
    // whole numbers before other numbers.
    static const std::set<std::string> k = {"IsSoundSave"};
    return k;
}

// Names are kept in capitals because FindKey raises the script's word to capitals before the
// lookup; an entry with a small letter would never match. Two names may share a key, as ESCAPE and
// BACK do.
const std::map<std::string, eng::Key>& KeyNames() {
    static const std::map<std::string, eng::Key> keys = {
        {"T", eng::Key::T},         {"ESCAPE", eng::Key::Escape}, {"BACK", eng::Key::Escape},
        {"SPACE", eng::Key::Space}, {"ENTER", eng::Key::Enter},   {"LEFT", eng::Key::Left},
        {"RIGHT", eng::Key::Right}, {"UP", eng::Key::Up},         {"DOWN", eng::Key::Down},
        {"M", eng::Key::M},         {"H", eng::Key::H},
    };
    return keys;
}

// Capitals only, for the same reason as KeyNames. CheckPad's error text lists these names by hand,
// so a new button has to be added there too.
const std::map<std::string, eng::PadButton>& PadNames() {
    static const std::map<std::string, eng::PadButton> buttons = {
        {"A", eng::PadButton::A},       {"B", eng::PadButton::B},    {"X", eng::PadButton::X},
        {"Y", eng::PadButton::Y},       {"START", eng::PadButton::Start}, {"UP", eng::PadButton::Up},
        {"DOWN", eng::PadButton::Down}, {"LEFT", eng::PadButton::Left},   {"RIGHT", eng::PadButton::Right},
    };
    return buttons;
}

// Takes the name by value so that it can change its own copy. The result points into the static
// map and stays valid for the whole run; null means an unknown name. The cast to unsigned char
// matters because toupper is undefined for negative characters.
const eng::PadButton* FindPadButton(std::string name) {
    for (auto& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    auto it = PadNames().find(name);
    return it == PadNames().end() ? nullptr : &it->second;
}

// Null for no device, which ScriptState turns into a JSON null instead of a made-up name.
const char* DeviceName(eng::Device d) {
    switch (d) {
        case eng::Device::Pointer: return "pointer";
        case eng::Device::Keyboard: return "keyboard";
        case eng::Device::Gamepad: return "gamepad";
        case eng::Device::None: break;
    }
    return nullptr;
}

// Matches like FindPadButton, so `key space` and `key SPACE` are the same. Null for an unknown
// name, which CheckKey relies on.
const eng::Key* FindKey(std::string name) {
    for (auto& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    auto it = KeyNames().find(name);
    return it == KeyNames().end() ? nullptr : &it->second;
}

// Values were depth-checked when the script was parsed; the check here keeps the JSON parser
// from ever seeing deep nesting, whoever calls it.
nlohmann::json ParseValue(const std::string& text) {
    // Text that reads as JSON keeps its type: `12` becomes a number and `true` a boolean, so they
    // do not equal the strings of the same spelling.
    nlohmann::json j;
    if (!eng::ParseJsonInput(text, j)) return text;  // bare words compare as strings: `expect state PLAY`
    return j;
}

// A key that is not stored gives a JSON null, which differs from a stored 0 or an empty string, so
// a script can tell the cases apart.
nlohmann::json PrefJson(const std::string& key) {
    const auto& all = eng::Prefs::All();
    auto it = all.find(key);
    if (it == all.end()) return nullptr;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    // Widened because JSON numbers are doubles. The JSON library compares integers and floats by
    // value, so a stored 1.0 equals an expected `1`.
    if (auto* f = std::get_if<float>(&it->second)) return double(*f);
    return std::get<std::string>(it->second);
}

// Values may hold any bytes a script had; invalid UTF-8 must not stop the report.
std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// `print state`: the game's state with what the player is shown on top of the board, and the
// sounds of the last command.
nlohmann::ordered_json ScriptState(const std::vector<std::string>& sounds) {
    auto s = GameDriver::State();
    s["sounds"] = sounds;
    s["ads"] = GameDriver::AdsState();
    nlohmann::ordered_json remote = nlohmann::ordered_json::object();
    // Each applied value is a variant; visiting it lets a number stay a number and a string stay a
    // string in the JSON.
    for (auto& [key, value] : Corvane::FirebaseSDK::FirebaseRemoteComponent::Applied())
        std::visit([&remote, &name = key](const auto& v) { remote[name] = v; }, value);
    s["remote"] = remote;
    // Kept out of the game's hash: what the player is shown on top of the board.
    auto* gc = GameDriver::game();
    // Turns a bar index into its [x, y]. A missing game, a negative index or one past the end of
    // the bars gives null, so callers can pass an index without checking it first.
    auto cell = [gc](int bar) -> nlohmann::ordered_json {
        if (!gc || bar < 0 || size_t(bar) >= gc->model().board.bars.size()) return nullptr;
        const auto& b = gc->model().board.bars[size_t(bar)];
        return {b.x, b.y};
    };
    nlohmann::ordered_json glow = nlohmann::ordered_json::array();
    if (gc)
        for (int bar : gc->GlowingBars()) glow.push_back(cell(bar));
    s["glow"] = glow;
    int tx = 0, ty = 0;
    // The condition runs first and fills tx and ty, so the pair is read only after TargetShown has
    // written it.
    s["target"] = gc && gc->TargetShown(tx, ty) ? nlohmann::ordered_json{tx, ty} : nlohmann::ordered_json(nullptr);
    s["selected"] = gc ? cell(gc->keyboard().selected()) : nlohmann::ordered_json(nullptr);
    s["taken"] = gc && gc->drag().keyHeld();
    const eng::GameObject* outline = gc ? gc->keyboard().outline.get() : nullptr;
    s["outline"] = outline && outline->activeInHierarchy();
    // The keyboard focus: a button by the operation it does, a slider by its name.
    const eng::Button* focus = eng::UISystem::FocusedButton();
    const eng::Slider* slider = eng::UISystem::FocusedSlider();
    s["focus"] = focus    ? nlohmann::ordered_json(focus->operation)
                 : slider ? nlohmann::ordered_json(slider->gameObject()->name())
                          : nlohmann::ordered_json(nullptr);
    // A missing manager gives an empty list and not null, so the field is an array in both cases;
    // the promos below work the same way.
    auto* popups = Corvane::ServiceLocator::Get<Corvane::Popups::PopupManager>(true);
    s["framework_popups"] = popups ? popups->StackIDs() : std::vector<std::string>{};
    auto* promos = Corvane::ServiceLocator::Get<Corvane::Promo::PromoManager>(true);
    s["promos"] = promos ? promos->ShowedInThisSession() : std::vector<std::string>{};
    // The conditional makes a temporary optional. Binding it to a const reference keeps it alive
    // until the function returns, so the next line may read it.
    const std::optional<BoardRules::Move>& hint = gc ? gc->hint() : std::nullopt;
    s["hint"] = hint ? nlohmann::ordered_json{hint->x, hint->y, hint->to} : nlohmann::ordered_json(nullptr);
    DailyGame* daily = GameDriver::daily();
    s["daily"] = daily && daily->active()
                     ? nlohmann::ordered_json{{"date", daily->date().ToString()}, {"counted", daily->counted()}}
                     : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json best = nlohmann::ordered_json::array();
    const GameRecords* records = gc ? gc->gameObject()->GetComponent<GameRecords>() : nullptr;
    if (records)
        for (const auto& e : records->store().table.entries()) best.push_back(e.score);
    s["records"] = {{"best", best},
                    {"games", records ? records->store().statistics.games() : 0},
                    {"marked", records && records->last() ? records->last()->rank : -1}};
    const char* device = DeviceName(eng::Input::lastDevice());
    s["device"] = device ? nlohmann::ordered_json(device) : nlohmann::ordered_json(nullptr);
    return s;
}

// Joins the words from `from` on with single spaces, so a JSON value that was split at its spaces
// is whole again: `expect hint [3, 0, 5]` from word 2 gives `[3, 0, 5]`. Empty when `from` is at
// or past the end.
std::string Rest(const Words& w, size_t from) {
    std::string s;
    for (size_t i = from; i < w.size(); ++i) s += (i > from ? " " : "") + w[i];
    return s;
}

// Argument checks of the commands (see the table in Runner::Table).

bool Picture(const std::string& p, std::string& err) {
    // The parsed bars are thrown away, as the check only asks whether the picture can be read. The
    // command parses it again when it runs and passes no error string then.
    std::vector<BoardRules::RowBar> bars;
    if (BoardRules::ParseRow(p, bars, &err)) return true;
    err = Echo(err);
    return false;
}
// Both ends are allowed. The actions call std::stoi on these words with nothing to catch a
// failure, so the range has to be checked here first.
bool Column(const std::string& s, std::string& err) { return script::CheckInt(s, 0, BoardRules::kWidth - 1, "a column", err); }
bool BoardRow(const std::string& s, std::string& err) { return script::CheckInt(s, 0, BoardRules::kHeight - 1, "a row", err); }

// Every seed --seed takes, up to 2^64 - 1.
bool ParseSeed(const std::string& s, uint64_t& v) {
    // The reason is dropped because CheckSeed words its own, with the full range in it.
    std::string ignored;
    return ParseWhole(s, "seed", 0, std::numeric_limits<uint64_t>::max(), v, ignored);
}
// In all these checks w[0] is the command and the arguments start at w[1]. They index the words
// directly and depend on the argument counts in the command's table row.
bool CheckSeed(const Words& w, std::string& err) {
    uint64_t v = 0;
    if (ParseSeed(w[1], v)) return true;
    err = "seed must be a whole number from 0 to 18446744073709551615, got " + Echo(w[1]);
    return false;
}
bool CheckPicture(const Words& w, std::string& err) { return Picture(w[1], err); }
// The && stops at the first wrong argument, so `err` names that one and is not overwritten by a
// later check.
bool CheckRow(const Words& w, std::string& err) { return BoardRow(w[1], err) && Picture(w[2], err); }
// The words are the column and row to press, then the column to drag to. There is no target row,
// because Move stays on the row that was pressed.
bool CheckDrag(const Words& w, std::string& err) { return Column(w[1], err) && BoardRow(w[2], err) && Column(w[3], err); }
bool CheckPress(const Words& w, std::string& err) { return Column(w[1], err) && BoardRow(w[2], err); }
bool CheckMove(const Words& w, std::string& err) { return Column(w[1], err); }
// `release` and `back`: nothing, or nowait.
bool CheckNoWait(const Words& w, std::string& err) {
    // The size is tested first, so w[1] is not read when the command stands alone.
    if (w.size() == 1 || w[1] == "nowait") return true;
    err = std::string(w[0]) + " takes nothing or nowait";
    return false;
}
bool CheckKey(const Words& w, std::string& err) {
    if (!FindKey(w[1])) {
        err = "unknown key " + Echo(w[1]);
        return false;
    }
    if (w.size() == 2 || w[2] == "nowait") return true;
    err = "key takes a key and then nothing or nowait";
    return false;
}
// The name itself is not checked: which buttons are visible is known only while the game runs, so
// Click reports a wrong one.
bool CheckClick(const Words& w, std::string& err) {
    if (w.size() == 2 || w[2] == "nowait") return true;
    err = "click takes a name and then nothing or nowait";
    return false;
}
bool CheckPad(const Words& w, std::string& err) {
    if (FindPadButton(w[1])) return true;
    err = "unknown pad button " + Echo(w[1]) + " (a, b, x, y, start, up, down, left, right)";
    return false;
}
// Each axis is limited on its own, so the corner (1, 1) is allowed. A NaN fails both comparisons
// and is refused.
bool CheckStick(const Words& w, std::string& err) {
    double x = 0, y = 0;
    if (ParseNumber(w[1], x) && ParseNumber(w[2], y) && std::abs(x) <= 1 && std::abs(y) <= 1) return true;
    err = "stick takes x and y from -1 to 1 (y down)";
    return false;
}
// Only the verdict is used; CmdSet parses the value again. The reason from ParseSetting is kept,
// with the setting's name put in front of it.
bool CheckSet(const Words& w, std::string& err) {
    eng::FieldValue v;
    if (Leveling::ParseSetting(w[1], w[2], v, err)) return true;
    err = "set " + Echo(w[1]) + ": " + err;
    return false;
}
// Only the key is restricted; the value is passed on as written. The loop reads unsigned
// characters because isalnum is undefined for negative ones.
bool CheckRemote(const Words& w, std::string& err) {
    bool ok = !w[1].empty() && w[1].size() <= 128;
    for (unsigned char ch : w[1]) ok = ok && (std::isalnum(ch) || ch == '_' || ch == '.' || ch == '-');
    if (!ok) err = "remote takes a key of letters, digits, '_', '.' or '-' (at most 128) and a value";
    return ok;
}
// CmdAds leans on this check: it takes each answer it does not test for as a failure, so a
// misspelt word must not get past here.
bool CheckAds(const Words& w, std::string& err) {
    bool ok = (w[1] == "rewarded" && (w[2] == "complete" || w[2] == "skip" || w[2] == "fail")) ||
              (w[1] == "interstitial" && (w[2] == "show" || w[2] == "fail"));
    if (!ok) err = "ads takes rewarded complete|skip|fail or interstitial show|fail";
    return ok;
}
// 3600 seconds at 60 frames each are 216000 frames, the same cap as `frames`, and a count that
// fits the int used in CmdWait. A NaN fails the comparison and is refused.
bool CheckWait(const Words& w, std::string& err) {
    double d = 0;
    if (ParseNumber(w[1], d) && d >= 0 && d <= 3600) return true;
    err = "wait takes seconds from 0 to 3600";
    return false;
}
// The parsed time is dropped; CmdClock parses the word again and dereferences the result, which
// holds because of this check. CheckAdvance does the same for CmdAdvance.
bool CheckClock(const Words& w, std::string& err) {
    if (eng::Clock::Parse(w[1])) return true;
    err = "clock takes a date and time like 2026-01-01T12:00:00Z, got " + Echo(w[1]);
    return false;
}
bool CheckAdvance(const Words& w, std::string& err) {
    if (eng::Clock::ParseDuration(w[1])) return true;
    err = "advance takes a duration like 301s, 10m, 2h or 2d, got " + Echo(w[1]);
    return false;
}
// The upper limit keeps the value well inside an int, to which CmdFrames narrows it.
bool CheckFrames(const Words& w, std::string& err) {
    long long v = 0;
    if (ParseInt(w[1], v) && v >= 0 && v <= 216000) return true;
    err = "frames takes 0 to 216000";
    return false;
}
bool CheckPrint(const Words& w, std::string& err) {
    if (w[1] == "board" || w[1] == "state" || w[1] == "hash") return true;
    err = "print takes board, state or hash";
    return false;
}
// The record file of an analytics service's stand-in, by the name scripts use; null for others.
const char* SentRecord(const std::string& service) {
    // CheckExpect uses the null result to refuse an unknown service, so SentCount can pass the
    // returned name on without testing it.
    if (service == "firebase") return sdk::firebase::FirebaseAnalytics::kRecordFile;
    if (service == "facebook") return sdk::facebook::FacebookSdk::kRecordFile;
    if (service == "appsflyer") return sdk::appsflyer::AppsFlyer::kRecordFile;
    return nullptr;
}

// How many events named `name` the stand-in recorded in this run's data folder.
long long SentCount(const std::string& service, const std::string& name) {
    // A record file that cannot be read counts as empty, so `expect sent firebase some_event 0`
    // passes when nothing was recorded. The file holds one JSON value per line.
    std::istringstream in(eng::DataFolder::Read(SentRecord(service)).value_or(""));
    long long n = 0;
    for (std::string line; std::getline(in, line);) {
        // Parsing with exceptions off turns a broken line into a value that is not an object, so
        // the line is skipped and does not end the run.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("name") && j["name"] == name) ++n;
    }
    return n;
}

// The table lets `expect` have two or more arguments, so w[1] and w[2] exist here and the exact
// count per field is checked below. A name that is none of the special fields passes, as Expect
// can only look it up in the state at run time.
bool CheckExpect(const Words& w, std::string& err) {
    int n = int(w.size()) - 1;
    const std::string& field = w[1];
    if (field == "row" || field == "pending") {
        if (n != 3) {
            err = "expect " + field + " needs a number and a picture";
            return false;
        }
        // A board row is bounded by the board's height. The pending rows are not, so they get a
        // plain cap; a number past the rows that exist is left for the comparison at run time.
        bool number = field == "row" ? BoardRow(w[2], err) : script::CheckInt(w[2], 0, 1000, "a pending row", err);
        return number && Picture(w[3], err);
    }
    if (field == "pref") {
        if (n != 3) {
            err = "expect pref needs a key and a value";
            return false;
        }
        return script::CheckJsonDepth(w[3], err);
    }
    // With the right count this falls through to the depth check at the end, like an ordinary
    // state field.
    if (field == "sound" && n != 2) {
        err = "expect sound needs one sound";
        return false;
    }
    if (field == "sent") {
        if (n != 4 || !SentRecord(w[2])) {
            err = "expect sent needs firebase, facebook or appsflyer, an event name and a count";
            return false;
        }
        return script::CheckInt(w[4], 0, 1000000000, "a count", err);
    }
    // Joined in the same way as Expect joins it, so the text checked here is the text parsed
    // there.
    return script::CheckJsonDepth(Rest(w, 2), err);
}

// Declared early because CommandEntry holds a pointer to one of its methods, while the class
// itself uses CommandEntry.
class Runner;

// How a command may appear in a run that is recorded for `replay`, which feeds the recorded
// input to a fresh game: commands that change the game directly would be lost.
enum class Recording { Input, BeforeStart, Never };

// One row of the command table: how the command is parsed, what has to be up before it runs,
// whether it may be recorded, and the method that does it. The rows fill these fields by position,
// so a changed order here must be followed in Runner::Table.
struct CommandEntry {
    script::Syntax syntax;
    bool needsGame;  // loads the game first (the commands before it only prepare the run)
    // Read by Recordable for the whole script before the first command runs, and only when a
    // recording was asked for.
    Recording recording;
    bool (Runner::*run)(GameController* gc, const ScriptCommand& c);  // gc: null unless needsGame
};

// How the run stands: Passed with no message until Fail or FailRun replaces it. The message has no
// line break of its own; RunScriptText adds it.
struct Failure {
    ScriptStatus status = ScriptStatus::Passed;
    std::string message;
};

// Runs one parsed script. It moves through three stages: no driver, a driver without a game, and a
// loaded game. Each set-up command must work in whichever stage it meets: it stores its value for
// EnsureDriver or EnsureGame, hands it over directly, or does both. The stages are never left
// backwards.
class Runner {
public:
    // The options are copied, but `out` is kept by reference and must outlive the runner.
    Runner(const ScriptOptions& o, std::ostream& out) : options_(o), out_(out) {}

    // ScriptCommand::kind is an index into this table. That holds because Language gives the
    // parser the same rows in the same order.
    static std::span<const CommandEntry> Table();

    ScriptStatus Run(const std::vector<ScriptCommand>& cmds) {
        // Checked before anything is executed, so a script that cannot be recorded creates no
        // driver and writes no recording.
        if (!options_.recordPath.empty() && !Recordable(cmds)) return failure_.status;
        for (const auto& c : cmds) {
            // Kept for Fail, which puts this number in front of its message.
            line_ = c.line;
            if (!Exec(c)) break;
        }
        // Must come before the recorder is stopped: for a script that never loaded the game it
        // does so here, and that can start the recording.
        SaveScreenshot();
        std::string error;
        // A recording that cannot be finished is reported only for a run that passed so far, so it
        // does not hide the script's own failure.
        if (!InputRecorder::Stop(&error) && failure_.status == ScriptStatus::Passed) FailRun(ScriptStatus::CannotRun, error);
        return failure_.status;
    }
    const Failure& failure() const { return failure_; }

private:
    bool Recordable(const std::vector<ScriptCommand>& cmds) {
        // Set by the first command that is input. `seed 5` then `drag 0 0 3` can be recorded; the
        // other way round is refused, since by then the game runs with the old seed. `print` and
        // `expect` count as a start as well, because they load the game.
        bool started = false;
        for (const auto& c : cmds) {
            line_ = c.line;
            const std::string& w = c.words[0];
            Recording r = Table()[c.kind].recording;
            if (r == Recording::Never) return Fail(ScriptStatus::BadCommand, w + " changes the game outside its input and cannot be recorded");
            if (r == Recording::BeforeStart && started) return Fail(ScriptStatus::BadCommand, w + " after the game started cannot be recorded");
            if (r != Recording::BeforeStart) started = true;
        }
        return true;
    }

    // A picture of how the run ended, the title when it never started a game; a script that
    // could not run at all leaves none.
    void SaveScreenshot() {
        // The callback may be empty, which means that no picture was asked for.
        if (!options_.saveScreenshot) return;
        auto s = failure_.status;
        if (s != ScriptStatus::Passed && s != ScriptStatus::ExpectFailed && s != ScriptStatus::NotSettled) return;
        // Brings up the title when the script only prepared the run. If that fails, EnsureGame has
        // already set the failure that Run returns.
        if (!EnsureGame()) return;
        if (!options_.saveScreenshot() && failure_.status == ScriptStatus::Passed)
            FailRun(ScriptStatus::CannotRun, "the screenshot could not be written");
    }

    bool Fail(ScriptStatus status, const std::string& m) {
        failure_ = {status, "line " + std::to_string(line_) + ": " + m};
        return false;
    }
    // What is no line's fault (the data folder, the files the run writes) names no line.
    bool FailRun(ScriptStatus status, const std::string& m) {
        failure_ = {status, m};
        return false;
    }

    // Creates the driver once and then applies what earlier commands stored. A driver that is not
    // ok stays in driver_, but the failure ends the run and SaveScreenshot skips that status, so
    // it is not used further.
    bool EnsureDriver() {
        if (driver_) return true;
        GameDriver::Options o;
        o.dataDir = options_.dataDir;
        o.seed = seed_;
        if (options_.windowSize) {
            o.width = options_.windowSize->width;
            o.height = options_.windowSize->height;
        }
        driver_ = std::make_unique<GameDriver>(o);
        // The data folder (unusable, or in use by another marrowfen) is not the script's fault.
        if (!driver_->ok()) return FailRun(ScriptStatus::DataFolderUnusable, driver_->error());
        // Applied in script order, so when a key was set twice the later value stays.
        for (auto& [k, v] : prefs_) v();
        if (clock_) eng::Clock::Set(*clock_);
        for (auto& apply : ads_) apply();
        // Has to be in place before LoadGame, since the game fetches these values as it starts.
        for (auto& [key, value] : remote_) sdk::firebase::RemoteConfigStandIn::StartSettings().values[key] = value;
        std::string error;
        // Comes last in the set-up, so the stored prefs are already in place when the recording
        // begins, and still before the game loads.
        if (!options_.recordPath.empty() && !InputRecorder::Start(options_.recordPath, seed_, &error))
            return FailRun(ScriptStatus::CannotRun, error);
        return true;
    }

    // Safe to call before every command in the sense that it does its work once: with a loaded
    // game it returns at once. Loading also brings up the driver when no command has done so.
    bool EnsureGame() {
        if (!EnsureDriver()) return false;
        if (driver_->loaded()) return true;
        std::string err;
        driver_->ClearSounds();
        if (!driver_->LoadGame(&err)) {
            // Loaded but never idle is the game's fault; not loaded at all is the set-up's.
            if (driver_->loaded()) return Fail(ScriptStatus::NotSettled, "board did not settle");
            return Fail(ScriptStatus::CannotRun, err.empty() ? "the game did not load" : err);
        }
        // Hands over the rows and settings that were stored before the game was up, in script
        // order. From then on `next` and `set` reach the row maker directly, so nothing is applied
        // twice.
        if (auto* l = driver_->rows()) {
            for (auto& row : queued_) l->injected.push_back(row);
            // A setting of the script's own stays on top of a remote value, which is then not in effect.
            for (auto& s : settings_)
                if (l->Apply(s)) Corvane::FirebaseSDK::FirebaseRemoteComponent::Applied().erase(s.key);
        }
        queued_.clear();
        return true;
    }

    // Every frame a command advances goes through here, so that a frame budget holds.
    void Step(int frames = 1) {
        // Cuts the request to what is left: with a budget of 100 and 98 frames run, Step(4) runs 2
        // and sets the flag. Asking for exactly the 2 that are left does not set it; the next
        // request does. A budget of 0 or less means no limit.
        if (options_.frameBudget > 0 && frames > options_.frameBudget - framesRun_) {
            frames = int(std::max(0LL, options_.frameBudget - framesRun_));
            outOfFrames_ = true;
        }
        driver_->Step(frames);
        framesRun_ += frames;
    }

    bool Settle() {
        // 7200 frames, which is 120 seconds of game time at 60 frames a second. Idle is tested
        // before each step, so a board that already waits costs no frame.
        constexpr int kSettleFrames = 120 * 60;
        for (int i = 0; i < kSettleFrames && !driver_->Idle() && !outOfFrames_; ++i) Step();
        if (outOfFrames_) return true;  // reported once the command ends
        if (!driver_->Idle()) return Fail(ScriptStatus::NotSettled, "board did not settle");
        return true;
    }

    // BeginAdvance and EndAdvance bracket each command that plays frames, so lastSounds_ holds the
    // sounds of that command alone. `print` and `expect` do not use them, and can therefore ask
    // about the command before them.
    void BeginAdvance() { driver_->ClearSounds(); }
    void EndAdvance() { lastSounds_ = driver_->Sounds(); }

    // Loads the game if the command needs it, runs the action through its method pointer, then
    // looks at the frame budget. A failure of the action itself is returned first and is not
    // replaced by the budget's.
    bool Exec(const ScriptCommand& c) {
        const CommandEntry& entry = Table()[c.kind];
        GameController* gc = nullptr;
        if (entry.needsGame) {
            if (!EnsureGame()) return false;
            gc = driver_->game();
            if (!gc) return Fail(ScriptStatus::CannotRun, "the game has no board");
        }
        if (!(this->*entry.run)(gc, c)) return false;
        if (outOfFrames_) return Fail(ScriptStatus::FrameBudgetSpent, "the run's frame budget is spent");
        return true;
    }

    // Actions of the commands, in the table's order.

    bool CmdSeed(GameController*, const ScriptCommand& c) {
        // Stored for a driver still to be made, which gets it in its options, and given to the
        // random generator at once, which is what counts when the game is already up.
        ParseSeed(c.words[1], seed_);
        eng::Random::Seed(seed_);
        return true;
    }

    bool CmdPrefs(GameController*, const ScriptCommand& c) { return SetPref(c.words[1], c.words[2]); }

    // Row settings reach the row maker as soon as it exists, before the first row is made.
    bool CmdSet(GameController*, const ScriptCommand& c) {
        eng::FieldValue v;
        std::string error;
        Leveling::ParseSetting(c.words[1], c.words[2], v, error);
        // Stored first so that a later EnsureGame can apply it. With a loaded game it is applied
        // right here, and if the row maker takes it, the remote value of the same key is dropped
        // from the applied ones, so `print state` no longer lists it.
        settings_.push_back({c.words[1], v});
        if (driver_ && driver_->loaded())
            if (auto* l = driver_->rows(); l && l->Apply(settings_.back()))
                Corvane::FirebaseSDK::FirebaseRemoteComponent::Applied().erase(settings_.back().key);
        return true;
    }

    // Values the remote-config service will hand out; they are fetched as the game starts.
    // Between `pause` and `resume` a value is what the service hands out at its next fetch (the
    // refresh as the app comes back).
    bool CmdRemote(GameController*, const ScriptCommand& c) {
        // With a loaded game the command works only while the app is paused and the service
        // exists; anything else is a fault of the script.
        if (driver_ && driver_->loaded()) {
            auto* remote = Corvane::ServiceLocator::Get<Corvane::FirebaseSDK::FirebaseRemoteConfigManager>(true);
            if (!eng::Engine::applicationPaused() || !remote || !remote->service)
                return Fail(ScriptStatus::BadCommand,
                            "remote after the game has loaded: put it before the first command that plays, or "
                            "between pause and resume");
            remote->service->SetValue(c.words[1], c.words[2]);
            return true;
        }
        // The list serves a driver that does not exist yet. After `advance` there is a driver
        // without a game, and EnsureDriver will not repeat its set-up, so the value is then also
        // written to the start settings directly.
        remote_.emplace_back(c.words[1], c.words[2]);
        if (driver_) sdk::firebase::RemoteConfigStandIn::StartSettings().values[c.words[1]] = c.words[2];
        return true;
    }

    // Both branches append, so several `next` commands keep their order whether or not the game is
    // loaded.
    bool CmdNext(GameController*, const ScriptCommand& c) {
        std::vector<BoardRules::RowBar> bars;
        BoardRules::ParseRow(c.words[1], bars, nullptr);
        if (driver_ && driver_->loaded()) {
            if (auto* l = driver_->rows()) l->injected.push_back(bars);
        } else {
            queued_.push_back(bars);
        }
        return true;
    }

    bool CmdStart(GameController* gc, const ScriptCommand&) {
        BeginAdvance();
        // As if the title's cover had opened: the screens are in a game, and the board starts.
        if (auto* sm = driver_->screens(); sm && sm->CURRENT_SCREEN == SCREEN_EVENT_TYPE::MAIN) sm->OpenAtOnce();
        else gc->StartGame();
        // One frame passes before Settle here and in the other input commands. Settle returns at
        // once on an idle board, so without this step it could end before the game has seen the
        // input.
        Step();
        bool ok = Settle();
        EndAdvance();
        return ok;
    }

    // Changes the board without playing a frame, and leaves the sounds of the previous command as
    // they were.
    bool CmdClear(GameController* gc, const ScriptCommand&) {
        gc->ClearBars();
        return true;
    }

    bool CmdRow(GameController* gc, const ScriptCommand& c) { return SetRow(gc, std::stoi(c.words[1]), c.words[2]); }

    bool CmdPending(GameController* gc, const ScriptCommand& c) {
        AddPending(gc, c.words[1]);
        return true;
    }

    // At least six frames: one for the press, four for the move, one for the release. The pointer
    // goes up where Move left it, and Settle then plays out the turn.
    bool CmdDrag(GameController*, const ScriptCommand& c) {
        BeginAdvance();
        int x = std::stoi(c.words[1]), y = std::stoi(c.words[2]), to = std::stoi(c.words[3]);
        Press(x, y);
        Move(to);
        driver_->PointerUp(driver_->pointer());
        Step();
        bool ok = Settle();
        EndAdvance();
        return ok;
    }

    // Leaves the pointer down and does not settle, so that `move` and `release` can follow as
    // separate commands with other commands in between.
    bool CmdPress(GameController*, const ScriptCommand& c) {
        BeginAdvance();
        Press(std::stoi(c.words[1]), std::stoi(c.words[2]));
        EndAdvance();
        return true;
    }

    // Moves along the row of the last press, which Press keeps in pressY_.
    bool CmdMove(GameController*, const ScriptCommand& c) {
        BeginAdvance();
        Move(std::stoi(c.words[1]));
        EndAdvance();
        return true;
    }

    bool CmdRelease(GameController*, const ScriptCommand& c) {
        BeginAdvance();
        driver_->PointerUp(driver_->pointer());
        Step();
        // `nowait` leaves the turn under way, for a look at it (wait, print, a screenshot).
        bool ok = c.words.size() > 1 || Settle();
        EndAdvance();
        return ok;
    }

    // `nowait` acts at this very frame and leaves whatever it started under way, so that a
    // script can press at an exact moment of a turn or a transition.
    static bool NoWait(const ScriptCommand& c, size_t at) { return c.words.size() > at && c.words[at] == "nowait"; }

    // The optional word follows the name, hence index 2. `back` takes no name, so there it is word
    // 1.
    bool CmdClick(GameController*, const ScriptCommand& c) { return Click(c.words[1], NoWait(c, 2)); }

    bool CmdBack(GameController*, const ScriptCommand& c) { return PressKey(eng::Key::Escape, NoWait(c, 1)); }

    bool CmdKey(GameController*, const ScriptCommand& c) { return PressKey(*FindKey(c.words[1]), NoWait(c, 2)); }
    // The player's H: the hint, as the key asks for it.
    bool CmdHint(GameController*, const ScriptCommand&) { return PressKey(eng::Key::H, false); }

    // A pad button pressed and let go, as a player taps it.
    bool CmdPad(GameController*, const ScriptCommand& c) {
        eng::PadButton b = *FindPadButton(c.words[1]);
        BeginAdvance();
        // Down and up each get a frame of their own; both within one frame would leave the game no
        // step with the button held.
        eng::Input::PadDown(b);
        Step();
        eng::Input::PadUp(b);
        Step();
        bool ok = Settle();
        EndAdvance();
        return ok;
    }

    // The left stick moved to (x, y) and held there until the next `stick`.
    bool CmdStick(GameController*, const ScriptCommand& c) {
        double x = 0, y = 0;
        ParseNumber(c.words[1], x);
        ParseNumber(c.words[2], y);
        BeginAdvance();
        eng::Input::PadStick({float(x), float(y)});
        Step();
        bool ok = Settle();
        EndAdvance();
        return ok;
    }

    // The key is held for one frame. `nowait` still plays both frames, down and up, and only
    // leaves out the settling.
    bool PressKey(eng::Key k, bool nowait) {
        BeginAdvance();
        eng::Input::KeyDown(k);
        Step();
        eng::Input::KeyUp(k);
        Step();
        bool ok = nowait || Settle();
        EndAdvance();
        return ok;
    }

    bool CmdAds(GameController*, const ScriptCommand& c) {
        const std::string &kind = c.words[1], &answer = c.words[2];
        // The two kinds call different overloads of SetAds, so the call is wrapped in a function
        // and both kinds fit in one list.
        std::function<void()> apply;
        if (kind == "rewarded") {
            GameDriver::Rewarded r = answer == "complete" ? GameDriver::Rewarded::Complete
                                     : answer == "skip"   ? GameDriver::Rewarded::Skip
                                                          : GameDriver::Rewarded::Fail;
            apply = [r] { GameDriver::SetAds(r); };
        } else {
            GameDriver::Interstitial i =
                answer == "show" ? GameDriver::Interstitial::Show : GameDriver::Interstitial::Fail;
            apply = [i] { GameDriver::SetAds(i); };
        }
        // A new driver starts the network afresh: answers given before it are given again then.
        ads_.push_back(apply);
        if (driver_) apply();
        return true;
    }

    bool CmdWait(GameController*, const ScriptCommand& c) {
        double v = 0;
        ParseNumber(c.words[1], v);
        BeginAdvance();
        // Rounded to the nearest frame: 0.5 seconds are 30 frames, 0.01 seconds (0.6) are one, and
        // 0.005 seconds (0.3) are none.
        Step(int(std::lround(v * 60)));
        EndAdvance();
        return true;
    }

    // The wall clock is the driver's: a clock set before the game exists is applied once it does.
    bool CmdClock(GameController*, const ScriptCommand& c) {
        // Only the last time is kept, so a second `clock` before the driver exists replaces the
        // first.
        clock_ = eng::Clock::Parse(c.words[1]);
        if (driver_) eng::Clock::Set(*clock_);
        return true;
    }

    bool CmdAdvance(GameController*, const ScriptCommand& c) {
        // Needs the driver though not the game, because the step is relative to the clock the
        // driver and an earlier `clock` have set. `clock 2026-01-01T12:00:00Z` then `advance 301s`
        // gives 12:05:01.
        if (!EnsureDriver()) return false;
        eng::Clock::Move(*eng::Clock::ParseDuration(c.words[1]));
        return true;
    }

    bool CmdFrames(GameController*, const ScriptCommand& c) {
        long long v = 0;
        ParseInt(c.words[1], v);
        BeginAdvance();
        Step(int(v));
        EndAdvance();
        return true;
    }

    // The app goes to the background: what listens to that runs now, no frame passes.
    bool CmdPause(GameController*, const ScriptCommand&) {
        if (eng::Engine::applicationPaused()) return Fail(ScriptStatus::BadCommand, "pause while paused: resume first");
        eng::Engine::SetApplicationPaused(true);
        return true;
    }

    // Back from the background, then run until the board waits for input.
    bool CmdResume(GameController*, const ScriptCommand&) {
        if (!eng::Engine::applicationPaused()) return Fail(ScriptStatus::BadCommand, "resume without a pause before it");
        // The sounds are cleared before the app comes back, so those played by whatever reacts to
        // the return are kept for `expect sound`.
        BeginAdvance();
        eng::Engine::SetApplicationPaused(false);
        Step();
        bool ok = Settle();
        EndAdvance();
        return ok;
    }

    // On a board that already waits this plays no frame but still replaces lastSounds_, so a check
    // for a sound belongs before `idle`.
    bool CmdIdle(GameController*, const ScriptCommand&) {
        BeginAdvance();
        bool ok = Settle();
        EndAdvance();
        return ok;
    }

    bool CmdPrint(GameController*, const ScriptCommand& c) {
        out_ << PrintedText(c.words[1], lastSounds_);
        return true;
    }

    bool CmdExpect(GameController*, const ScriptCommand& c) { return Expect(c); }

    nlohmann::ordered_json StateJson() { return ScriptState(lastSounds_); }

    bool SetPref(const std::string& key, const std::string& value) {
        // Captures copies of both strings, because the function may run long after this call, when
        // EnsureDriver creates the driver.
        auto apply = [key, value] {
            long long i = 0;
            double d = 0;
            // The order of the tests decides the stored type: `3` is an int, `3.5` a float,
            // `3000000000` a float because it does not fit 32 bits, and `abc` a string. The keys
            // with a fixed type have to come first.
            if (FloatKeys().count(key) && ParseNumber(value, d)) eng::Prefs::SetFloat(key, float(d));
            else if (ParseInt(value, i) && i >= INT32_MIN && i <= INT32_MAX) eng::Prefs::SetInt(key, int(i));
            else if (ParseNumber(value, d)) eng::Prefs::SetFloat(key, float(d));
            else eng::Prefs::SetString(key, value);
        };
        prefs_.emplace_back(key, apply);
        // A game that is up reads the store again; its board takes it at the next game start.
        if (driver_) {
            apply();
            if (PlayerProgress* p = driver_->progress()) p->Reload();
        }
        return true;
    }

    // The check at parse time has already bounded y, so a refusal here is the board's own and is
    // reported as a bad command.
    bool SetRow(GameController* gc, int y, const std::string& picture) {
        std::vector<BoardRules::RowBar> bars;
        BoardRules::ParseRow(picture, bars, nullptr);
        if (!gc->SetRow(y, bars)) return Fail(ScriptStatus::BadCommand, "no row " + std::to_string(y) + " on the board");
        return true;
    }

    void AddPending(GameController* gc, const std::string& picture) {
        std::vector<BoardRules::RowBar> bars;
        BoardRules::ParseRow(picture, bars, nullptr);
        gc->AppendPending(bars);
    }

    void Press(int x, int y) {
        eng::Vec2 p = driver_->CellToScreen(float(x), float(y));
        // The pointer is moved to the cell before it goes down, so the press does not happen at
        // the place the previous command left it.
        driver_->PointerMove(p);
        driver_->PointerDown(p);
        Step();
        pressY_ = y;
    }

    // Spreads the way over four frames, so the game sees positions in between: from 100 to 200 the
    // pointer is at 125, 150, 175 and 200. The last step has t equal to 1 and so ends on the
    // target column.
    void Move(int toX) {
        eng::Vec2 from = driver_->pointer();
        eng::Vec2 to = driver_->CellToScreen(float(toX), float(pressY_));
        const int steps = 4;
        for (int i = 1; i <= steps; ++i) {
            float t = float(i) / steps;
            driver_->PointerMove({eng::Lerp(from.x, to.x, t), eng::Lerp(from.y, to.y, t)});
            Step();
        }
    }

    bool Click(const std::string& name, bool nowait) {
        // Looks for the operation among all visible buttons first and for the object's name only
        // when none has it. In both passes the first match wins, so a name shared by several
        // buttons picks the earliest in the list.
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
        if (!target) return Fail(ScriptStatus::BadCommand, "no visible button " + Echo(name));
        eng::UISystem::ScreenRect r;
        eng::UISystem::Layout(target->gameObject(), r);
        // The click goes through the pointer at the middle of the button's rectangle and does not
        // call the button. For x 100 and width 50 that is 125.
        eng::Vec2 c{r.rect.x + r.rect.w / 2, r.rect.y + r.rect.h / 2};
        BeginAdvance();
        driver_->PointerMove(c);
        driver_->PointerDown(c);
        Step();
        driver_->PointerUp(c);
        Step();
        bool ok = nowait || Settle();
        EndAdvance();
        return ok;
    }

    // The wanted picture is parsed and written back by RowShape, like the actual row, so both are
    // compared in one form and the message shows them in that form.
    bool CompareRow(const std::string& what, const std::vector<BoardRules::RowBar>& actual, const std::string& picture) {
        std::vector<BoardRules::RowBar> want;
        BoardRules::ParseRow(picture, want, nullptr);
        std::string a = BoardRules::RowShape(actual), w = BoardRules::RowShape(want);
        if (a == w) return true;
        return Fail(ScriptStatus::ExpectFailed, "expected " + what + " " + w + ", got " + a);
    }

    // Reads one board row from left to right and joins neighbouring cells of the same bar: cells
    // -1 3 3 -1 give one bar at x 1 with length 2. Two bars that touch stay apart because their
    // indices differ. Each bar has at least the cell it was found at, so the loop moves on.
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
            out.push_back({.x = x, .length = len, .bomb = info.bomb, .hard = info.stoneActive()});
            x += len;
        }
        return out;
    }

    // The special fields are tested before the state, so a state field of the same name could not
    // be reached. A wrong value fails the expectation; a field that does not exist is a bad
    // command.
    bool Expect(const ScriptCommand& c) {
        const std::string& field = c.words[1];
        if (field == "sound") {
            const std::string& s = c.words[2];
            // Any match among the sounds of the last advancing command is enough; their order and
            // number do not matter.
            for (auto& played : lastSounds_)
                if (played == s) return true;
            return Fail(ScriptStatus::ExpectFailed, "expected sound " + Echo(s) + ", got " + Dump(lastSounds_));
        }
        if (field == "row") {
            int y = std::stoi(c.words[2]);
            auto* gc = driver_->game();
            return CompareRow("row " + c.words[2], RowBars(gc ? gc->model().board : BoardRules::Board(), y), c.words[3]);
        }
        if (field == "pending") {
            // PendingRow gives the waiting row as a board of its own, which is why it is read at
            // row 0 below.
            size_t n = size_t(std::stoul(c.words[2]));
            auto* gc = driver_->game();
            BoardRules::Board row = gc ? GameDriver::PendingRow(gc->model(), n) : BoardRules::Board();
            return CompareRow("pending " + c.words[2], RowBars(row, 0), c.words[3]);
        }
        if (field == "sent") {
            long long want = std::stoll(c.words[4]), got = SentCount(c.words[2], c.words[3]);
            if (want == got) return true;
            return Fail(ScriptStatus::ExpectFailed, "expected sent " + c.words[2] + " " + Echo(c.words[3]) + " " +
                                                        c.words[4] + ", got " + std::to_string(got));
        }
        if (field == "pref") {
            // Compared with their types: `1` equals a stored number 1 but not a stored string.
            nlohmann::json want = ParseValue(c.words[3]), got = PrefJson(c.words[2]);
            if (want == got) return true;
            return Fail(ScriptStatus::ExpectFailed, "expected pref " + Echo(c.words[2]) + " " + Echo(Dump(want)) + ", got " + Dump(got));
        }
        auto state = StateJson();
        // Must be tested before state[field] is read, since that operator would add a missing key
        // as null.
        if (!state.contains(field)) return Fail(ScriptStatus::BadCommand, "unknown state field " + Echo(field));
        nlohmann::json want = ParseValue(Rest(c.words, 2));
        // Written out and parsed again to go from the ordered JSON type to the plain one, where
        // the order of keys does not count. Bytes that are not valid UTF-8 are replaced on the
        // way.
        nlohmann::json got = nlohmann::json::parse(Dump(state[field]));
        if (want == got) return true;
        return Fail(ScriptStatus::ExpectFailed, "expected " + field + " " + Echo(Dump(want)) + ", got " + Dump(got));
    }

    ScriptOptions options_;
    std::ostream& out_;
    // Null until the first command that needs it. Commands test this, and then loaded(), to decide
    // whether to store a value or to apply it.
    std::unique_ptr<GameDriver> driver_;
    uint64_t seed_ = 1;
    std::optional<int64_t> clock_;
    std::vector<std::function<void()>> ads_;
    int line_ = 0;
    int pressY_ = 0;
    // Frames played through Step over the whole run. Those that LoadGame plays go straight to the
    // driver and are not counted against the budget.
    long long framesRun_ = 0;
    // Never reset: once set, it makes Settle stop and Exec fail the command.
    bool outOfFrames_ = false;
    Failure failure_;
    std::vector<std::pair<std::string, std::function<void()>>> prefs_;
    // Rows from `next` waiting for the game; emptied once EnsureGame has passed them on.
    std::vector<std::vector<BoardRules::RowBar>> queued_;
    std::vector<Leveling::Setting> settings_;
    std::vector<std::pair<std::string, std::string>> remote_;
    // What `print state` and `expect sound` report. Replaced by EndAdvance only, so it outlasts
    // commands that play no frames.
    std::vector<std::string> lastSounds_;
};

// The scenario language: one row per command, with its argument rule and its action.
std::span<const CommandEntry> Runner::Table() {
    using R = Runner;
    using enum Recording;
    // For `expect`, whose value may be JSON with spaces in it and so arrive as several words.
    constexpr int any = script::kAnyArgs;
    // The parser and Exec both count rows from this one table, so a row can be added or moved
    // without changing an index elsewhere. The flag after the syntax decides whether the command
    // loads the game; a set-up command marked true would load it too early for the others after
    // it.
    static const CommandEntry table[] = {
        {{"seed", 1, 1, CheckSeed}, false, BeforeStart, &R::CmdSeed},
        {{"prefs", 2, 2, nullptr}, false, BeforeStart, &R::CmdPrefs},
        {{"next", 1, 1, CheckPicture}, false, Never, &R::CmdNext},
        {{"set", 2, 2, CheckSet}, false, Never, &R::CmdSet},
        {{"ads", 2, 2, CheckAds}, false, Never, &R::CmdAds},
        {{"remote", 2, 2, CheckRemote}, false, Never, &R::CmdRemote},
        {{"clock", 1, 1, CheckClock}, false, Never, &R::CmdClock},
        {{"advance", 1, 1, CheckAdvance}, false, Never, &R::CmdAdvance},
        {{"start", 0, 0, nullptr}, true, Never, &R::CmdStart},
        {{"clear", 0, 0, nullptr}, true, Never, &R::CmdClear},
        {{"row", 2, 2, CheckRow}, true, Never, &R::CmdRow},
        {{"pending", 1, 1, CheckPicture}, true, Never, &R::CmdPending},
        {{"drag", 3, 3, CheckDrag}, true, Input, &R::CmdDrag},
        {{"press", 2, 2, CheckPress}, true, Input, &R::CmdPress},
        {{"move", 1, 1, CheckMove}, true, Input, &R::CmdMove},
        {{"release", 0, 1, CheckNoWait}, true, Input, &R::CmdRelease},
        {{"click", 1, 2, CheckClick}, true, Input, &R::CmdClick},
        {{"back", 0, 1, CheckNoWait}, true, Input, &R::CmdBack},
        {{"key", 1, 2, CheckKey}, true, Input, &R::CmdKey},
        {{"hint", 0, 0, nullptr}, true, Input, &R::CmdHint},
        {{"pad", 1, 1, CheckPad}, true, Input, &R::CmdPad},
        {{"stick", 2, 2, CheckStick}, true, Input, &R::CmdStick},
        {{"wait", 1, 1, CheckWait}, true, Input, &R::CmdWait},
        {{"frames", 1, 1, CheckFrames}, true, Input, &R::CmdFrames},
        {{"idle", 0, 0, nullptr}, true, Input, &R::CmdIdle},
        {{"pause", 0, 0, nullptr}, true, Never, &R::CmdPause},
        {{"resume", 0, 0, nullptr}, true, Never, &R::CmdResume},
        {{"print", 1, 1, CheckPrint}, true, Input, &R::CmdPrint},
        {{"expect", 2, any, CheckExpect}, true, Input, &R::CmdExpect},
    };
    return table;
}

// Copies the syntax part of each row in table order, once. The position in this list is the kind
// the parser gives a command, so no row may be left out or moved.
const std::vector<script::Syntax>& Language() {
    static const std::vector<script::Syntax> syntax = [] {
        std::vector<script::Syntax> s;
        for (const auto& e : Runner::Table()) s.push_back(e.syntax);
        return s;
    }();
    return syntax;
}

}  // namespace

// 1 stands for a run that started but did not go as the script wanted, and for an unusable data
// folder; 2 for a script or set-up that could not be run. The switch names each status and has no
// default, so compilers that warn about missing cases point out a new one.
int ExitCode(ScriptStatus status) {
    switch (status) {
        case ScriptStatus::Passed: return 0;
        case ScriptStatus::ExpectFailed:
        case ScriptStatus::NotSettled:
        case ScriptStatus::FrameBudgetSpent:
        case ScriptStatus::DataFolderUnusable: return 1;
        case ScriptStatus::BadScript:
        case ScriptStatus::BadCommand:
        case ScriptStatus::CannotRun: return 2;
    }
    return 2;
}

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    return script::Parse(text, Language(), out, error);
}

ScriptOutcome RunScriptOutcome(const std::string& text, const ScriptOptions& options, std::ostream& out) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    // A script that does not parse ends here, before a Runner exists, so no command has run and
    // nothing has been printed.
    if (!ParseScript(text, cmds, error)) return {ScriptStatus::BadScript, error};
    Runner runner(options, out);
    ScriptStatus status = runner.Run(cmds);
    return {status, runner.failure().message};
}

// Printed text goes to `out`; a failure adds one line to `err`, and the exit code is taken from
// the status.
int RunScriptText(const std::string& text, const ScriptOptions& options, std::ostream& out, std::ostream& err) {
    ScriptOutcome outcome = RunScriptOutcome(text, options, out);
    if (outcome.status != ScriptStatus::Passed) err << outcome.message << "\n";
    return ExitCode(outcome.status);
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

// State and hash get a line break here, while the board picture is passed on as it is. An unknown
// word gives an empty string; for scripts CheckPrint has already refused it.
std::string PrintedText(const std::string& what, const std::vector<std::string>& sounds) {
    if (what == "board") return GameDriver::BoardPicture();
    if (what == "state") return Dump(ScriptState(sounds)) + "\n";
    if (what == "hash") return GameDriver::Hash() + "\n";
    return "";
}

}  // namespace tools
