/*
 * Turns a recorded session back into play. ParseReplay reads JSON lines, a header first, then
 * events in frame order, then an end line, into a Replay. ReplayPlayer restores the header's
 * prefs, screen and clock before loading the game, then queues each event just ahead of the frame
 * it belongs to. Resimulate runs that to the end frame as fast as it can and takes the state's
 * hash, while Play lets a ReplayPace decide how many steps a stretch of real time is worth,
 * including pausing and stepping a single turn.
 */
#include "tools/Replay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Time.h"
#include "engine/input/InputJson.h"
#include "engine/platform/Platform.h"
#include "game/board/GameController.h"
#include "tools/CommandLine.h"
#include "tools/GameDriver.h"
#include "tools/InputFile.h"

namespace tools {
namespace {

// A day of play; longer "recordings" are damaged files, not sessions.
constexpr uint64_t kMaxFrames = 24ull * 3600 * 60;

// v is written before the finite check, so it means something only when this returns true.
bool Number(const nlohmann::json& j, const char* key, double& v) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    v = it->get<double>();
    return std::isfinite(v);
}

bool ParseHeader(const nlohmann::json& h, Replay& out, std::string& error) {
    // The comma form used throughout the parsers stores the reason and then returns false.
    if (!h.is_object() || !h.contains("marrowfen")) return error = "not a marrowfen recording", false;
    if (!h["marrowfen"].is_string()) return error = "the header's version is not a string", false;
    std::string version = h["marrowfen"].get<std::string>();
    // The version must match exactly; a recording from any other build is refused before its
    // events are read.
    if (version != eng::BuildVersion())
        return error = "recorded by marrowfen " + version + ", this is " + eng::BuildVersion(), false;
    if (!h.contains("seed") || !h["seed"].is_number_unsigned()) return error = "the header has no seed", false;
    out.seed = h["seed"].get<uint64_t>();
    // The tolerance allows for a step written in rounded decimals: 0.016667 is about 3e-7 off and
    // passes, 0.0167 is about 3e-5 off and fails.
    double step = 0;
    if (!Number(h, "step", step) || std::abs(step - double(eng::Time::kFixedStep)) > 1e-6)
        return error = "the recording was not made at the fixed 1/60 s step", false;
    if (h.contains("screen")) {
        const auto& s = h["screen"];
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
            s[0].get<int64_t>() < 1 || s[1].get<int64_t>() < 1 || s[0].get<int64_t>() > 16384 || s[1].get<int64_t>() > 16384)
            return error = "the header's screen size is not two sizes in pixels", false;
        // The range was checked in 64 bits, so narrowing to int loses nothing.
        out.width = int(s[0].get<int64_t>());
        out.height = int(s[1].get<int64_t>());
    }
    // Screen, clock and prefs may each be absent. Without a clock the field stays empty and
    // ReplayPlayer::Start leaves the engine's clock alone.
    if (h.contains("clock")) {
        const auto& c = h["clock"];
        // From 1970 to the year 9999: another value is no date a window recorded at.
        if (!c.is_number_integer() || c.get<int64_t>() < 0 || c.get<int64_t>() > 253402300799)
            return error = "the header's clock is not a time in seconds", false;
        out.clock = c.get<int64_t>();
    }
    if (h.contains("prefs")) {
        const auto& p = h["prefs"];
        if (!p.is_object()) return error = "the header's prefs are not an object", false;
        for (auto& [key, typed] : p.items()) {
            // Each pref is an object whose single key names its type, as in {"int": 5}, so that an
            // int and a float of equal value stay distinct when they are stored again.
            bool ok = typed.is_object() && typed.size() == 1;
            if (ok && typed.contains("int") && typed["int"].is_number_integer() && typed["int"].get<int64_t>() >= INT32_MIN &&
                typed["int"].get<int64_t>() <= INT32_MAX)
                out.prefs[key] = int(typed["int"].get<int64_t>());
            else if (ok && typed.contains("float") && typed["float"].is_number())
                out.prefs[key] = float(typed["float"].get<double>());
            else if (ok && typed.contains("string") && typed["string"].is_string())
                out.prefs[key] = typed["string"].get<std::string>();
            else
                return error = "the header's pref " + key + " has no int, float or string value", false;
        }
    }
    return true;
}

bool ParseEvent(const nlohmann::json& j, uint64_t lastFrame, Replay& out, bool& end, std::string& error) {
    if (!j.is_object()) return error = "not a JSON object", false;
    if (!j.contains("frame") || !j["frame"].is_number_unsigned()) return error = "no frame number", false;
    uint64_t frame = j["frame"].get<uint64_t>();
    // Equal frames are allowed, since several events can fall in one frame. ReplayPlayer::Step
    // depends on this order, as it only ever looks at the next event.
    if (frame < lastFrame) return error = "frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame), false;
    if (frame > kMaxFrames) return error = "frame " + std::to_string(frame) + " is beyond a day of play", false;
    if (!j.contains("type") || !j["type"].is_string()) return error = "no event type", false;
    std::string type = j["type"].get<std::string>();
    if (type == "end") {
        // The end line carries a frame but no event: it marks how long to go on stepping after the
        // last input.
        out.endFrame = frame;
        end = true;
        return true;
    }
    eng::Input::Event e;
    if (!eng::EventFromJson(j, type, e, error)) return false;
    out.events.push_back({frame, e});
    return true;
}

}  // namespace

bool ParseReplay(const std::string& text, Replay& out, std::string& error) {
    // Starting from a fresh Replay keeps nothing of an earlier parse. On failure out may be left
    // partly filled.
    out = Replay{};
    bool header = false, end = false;
    uint64_t last = 0;
    auto take = [&](const nlohmann::json& j, bool& ended, std::string& why) {
        // The first line is taken as the header and adds no event; a refused header leaves the
        // flag false.
        if (!header) return header = ParseHeader(j, out, why);
        if (!ParseEvent(j, last, out, end, why)) return false;
        if (!out.events.empty()) last = out.events.back().frame;
        ended = end;
        return true;
    };
    if (!eng::ReadJsonLines(text, take, error, "not JSON", "events after the end line")) return false;
    if (!header) return error = "empty recording", false;
    // A recording cut off between two lines still parses line by line; only the missing end line
    // gives it away.
    if (!end) return error = "truncated: no end line", false;
    if (!out.events.empty() && out.events.back().frame > out.endFrame)
        return error = "the end line comes before the last event", false;
    return true;
}

ReplayPlayer::ReplayPlayer(const Replay& r) : r_(r), driver_({.seed = r.seed}) {}

// The order matters: prefs, screen size and clock are all in place before BeginLoad, so the load
// starts from the recorded conditions. Nothing is played yet; the caller steps on from here.
bool ReplayPlayer::Start(std::string& error) {
    if (!driver_.ok()) return error = driver_.error(), false;
    for (auto& [k, v] : r_.prefs) {
        if (auto* i = std::get_if<int>(&v)) eng::Prefs::SetInt(k, *i);
        else if (auto* f = std::get_if<float>(&v)) eng::Prefs::SetFloat(k, *f);
        else eng::Prefs::SetString(k, std::get<std::string>(v));
    }
    eng::Screen::Set(r_.width, r_.height, eng::Screen::dpi());
    if (r_.clock) eng::Clock::Set(*r_.clock);
    return driver_.BeginLoad(&error);
}

uint64_t ReplayPlayer::frame() const { return eng::Time::frameCount(); }
bool ReplayPlayer::turning() const {
    auto* gc = GameDriver::game();
    return gc && gc->CURRENT_STATE == GAME_EVENT_TYPE::WATING;
}

bool ReplayPlayer::done() const { return frame() >= r_.endFrame; }

void ReplayPlayer::Step() {
    // The frame about to run is one past the current count: at count 41, events up to frame 42 are
    // queued and then the step is made. next_ only moves forward, so no event is queued twice.
    uint64_t frame = eng::Time::frameCount() + 1;
    for (; next_ < r_.events.size() && r_.events[next_].frame <= frame; ++next_) eng::Input::Queue(r_.events[next_].event);
    driver_.Step();
}

// Returns the number of steps really made, which is below what the pace asked for when the
// recording ends or a stepped turn pauses it.
int ReplayPlayer::Play(ReplayPace& pace, double realSeconds) {
    int steps = pace.Steps(realSeconds), run = 0;
    for (; run < steps && !done(); ++run) {
        Step();
        pace.Stepped(idle(), turning());
        if (pace.paused()) return run + 1;  // a stepped turn ends on the frame the board waits
    }
    return run;
}

bool Resimulate(const Replay& r, std::string& hash, std::string& error) {
    ReplayPlayer p(r);
    if (!p.Start(error)) return false;
    while (!p.done()) p.Step();
    // Read while the player, and so its driver, still exists. hash is left untouched when Start
    // fails.
    hash = GameDriver::Hash();
    return true;
}

ReplayPace::ReplayPace(int speed) : speed_(std::clamp(speed, kMinSpeed, kMaxSpeed)) {}

// Also breaks off a turn being stepped, and drops the owed time so that no part of a step carries
// over the pause.
void ReplayPace::TogglePause() {
    paused_ = !paused();
    stepping_ = false;
    owed_ = 0;
}

void ReplayPace::StepTurn() {
    if (stepping_) return;  // one turn at a time: a second press while it plays changes nothing
    stepping_ = true;
    // The board is usually idle at the press; without this reset a move seen in an earlier turn
    // would end the new one at once.
    sawMove_ = false;
}

int ReplayPace::Steps(double realSeconds) {
    if (paused()) return 0;
    // A hitch (a dragged window, a debugger stop) is not made up for with a burst of steps.
    double seconds = std::clamp(realSeconds, 0.0, 0.1);
    // Steps a second in whole numbers: the float step itself is not exactly 1/60.
    static const double kStepsPerSecond = std::round(1.0 / double(eng::Time::kFixedStep));
    // Fractions of a step are carried over: at speed 1, two calls of 0.01 s owe 0.6 and then 1.2
    // steps, so they return 0 and 1 and leave 0.2.
    owed_ += seconds * speed_ * kStepsPerSecond;
    // A frame of exactly one step's time is one step, not none by a rounding error.
    int n = int(owed_ + 1e-6);
    // The small allowance above can round up past what is owed, which would leave a tiny negative
    // debt.
    owed_ = std::max(0.0, owed_ - n);
    return n;
}

// Called after each step. A stepped turn ends at the first idle frame that follows a turning one,
// so the idle frames before the move do not end it. It then pauses, even if play was running when
// the turn was asked for.
void ReplayPace::Stepped(bool idle, bool turning) {
    if (!stepping_) return;
    if (turning) sawMove_ = true;
    else if (idle && sawMove_) {
        stepping_ = false;
        paused_ = true;
        owed_ = 0;
    }
}

bool ParseSpeed(const std::string& text, int& speed, std::string& error) {
    // One trailing x is optional, so "4x" and "4" mean the same. speed is written only on success.
    std::string digits = !text.empty() && (text.back() == 'x' || text.back() == 'X') ? text.substr(0, text.size() - 1) : text;
    uint64_t v = 0;
    if (!ParseWhole(digits, "--speed", uint64_t(ReplayPace::kMinSpeed), uint64_t(ReplayPace::kMaxSpeed), v, error)) {
        // Replaces ParseWhole's own reason, so the message quotes the text as typed, with its x.
        error = "--speed: " + QuoteInput(text) + " is not a speed from 1 to 8 (1x is the recorded pace)";
        return false;
    }
    speed = int(v);
    return true;
}

bool LoadReplay(const std::string& path, Replay& r, std::ostream& err) {
    std::string text, error;
    if (!ReadInputFile(path, text, error)) {
        err << "replay: " << error << "\n";
        return false;
    }
    if (!ParseReplay(text, r, error)) {
        // The reason may quote the file's own bytes.
        err << "replay: " << QuoteInput(path) << ": " << EscapeInput(error, 160) << "\n";
        return false;
    }
    return true;
}

// Exit 2 means the recording could not be read or parsed, 1 that the game could not be started
// from it; on success the hash is the only output.
int RunReplay(const std::string& path, std::ostream& out, std::ostream& err) {
    Replay r;
    if (!LoadReplay(path, r, err)) return 2;
    std::string hash, error;
    if (!Resimulate(r, hash, error)) {
        err << "replay: " << error << "\n";
        return 1;
    }
    out << hash << "\n";
    return 0;
}

}  // namespace tools
