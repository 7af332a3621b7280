/*
 * Writes a daily game's recording as lines of JSON and reads it back with strict checks: a header,
 * then input events and screen changes in frame order, then one end line. Serialize merges the two
 * lists by frame; Parse takes the first line as the header and sorts the later ones by their type.
 * Header and End give the reason for a refusal in `error`. As `out` is filled while reading, it is
 * complete only when Parse returns true.
 */
#include "game/daily/DailyRecording.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Time.h"
#include "engine/input/InputJson.h"
#include "engine/platform/Platform.h"

namespace {

// A day of play: a longer "recording" is a damaged file, not a game.
constexpr uint64_t kMaxFrames = 24ull * 3600 * 60;
constexpr int kMaxSide = 16384;
// A missing key or a number written as 3.0 is refused along with values outside lo to hi. In the
// last case v already holds the refused value, so callers use it only after true.
bool Int(const nlohmann::json& j, const char* key, int64_t lo, int64_t hi, int64_t& v) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    v = it->get<int64_t>();
    return v >= lo && v <= hi;
}

bool Dpi(const nlohmann::json& j, float& dpi) {
    auto it = j.find("dpi");
    if (it == j.end() || !it->is_number()) return false;
    double v = it->get<double>();
    if (!std::isfinite(v) || v <= 0 || v > 10000) return false;
    dpi = float(v);
    return true;
}

bool Header(const nlohmann::json& h, DailyRecording& out, std::string& error) {
    // The returns here use the comma operator: the message is assigned to `error`, and the value
    // returned is the false after it.
    if (!h.is_object() || !h.contains("marrowfen")) return error = "not a marrowfen recording", false;
    if (!h["marrowfen"].is_string()) return error = "the header's version is not a string", false;
    out.version = h["marrowfen"].get<std::string>();
    // Only a recording with exactly the running build's version is read further. The other version
    // is cut to 40 characters to keep the message short.
    if (out.version != eng::BuildVersion())
        return error = "recorded by marrowfen " + out.version.substr(0, 40) + ", this is " + eng::BuildVersion(), false;
    auto day = h.find("daily");
    if (day == h.end()) return error = "not a daily game's recording (no day in its header)", false;
    auto date = day->is_string() ? DailyDate::Parse(day->get<std::string>()) : std::nullopt;
    if (!date) return error = "the header's day is not a date like 2027-01-02", false;
    out.date = *date;
    if (!h.contains("seed") || !h["seed"].is_number_unsigned()) return error = "the header has no seed", false;
    out.seed = h["seed"].get<uint64_t>();
    auto step = h.find("step");
    // The step has been through text, so it is compared with a tolerance: 1/60 is about 0.016667,
    // so a step of 0.02 is off by 0.0033 and refused, while a difference in the last digits
    // passes.
    if (step == h.end() || !step->is_number() || std::abs(step->get<double>() - double(eng::Time::kFixedStep)) > 1e-6)
        return error = "the recording was not made at the fixed 1/60 s step", false;
    // A missing screen becomes a null value, which fails the array test below and gets the same
    // message as a malformed one.
    const auto& s = h.contains("screen") ? h["screen"] : nlohmann::json();
    if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() || s[0].get<int64_t>() < 1 ||
        s[1].get<int64_t>() < 1 || s[0].get<int64_t>() > kMaxSide || s[1].get<int64_t>() > kMaxSide)
        return error = "the header's screen size is not two sizes in pixels", false;
    out.width = int(s[0].get<int64_t>());
    out.height = int(s[1].get<int64_t>());
    if (!Dpi(h, out.dpi)) return error = "the header has no screen density", false;
    auto attempt = h.find("attempt");
    if (attempt == h.end() || !attempt->is_string() || (*attempt != "counted" && *attempt != "practice"))
        return error = "the header does not say whether the attempt counted", false;
    out.counted = *attempt == "counted";
    auto start = h.find("start");
    if (start == h.end() || !start->is_object()) return error = "the header does not say what the game began from", false;
    // The keys are not held against a list: whatever names the header gives are stored, and only
    // their values are checked.
    for (auto& [key, value] : start->items()) {
        if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX)
            return error = "the header's start value " + key.substr(0, 40) + " is not a whole number", false;
        out.start[key] = int(value.get<int64_t>());
    }
    return true;
}

bool End(const nlohmann::json& j, DailyRecording& out, std::string& error) {
    int64_t score = 0, stage = 0, moves = 0, continues = 0;
    // The fields are all checked before the first is stored, so a bad end line leaves these
    // figures in `out` as they were.
    if (!Int(j, "score", 0, INT32_MAX, score) || !Int(j, "stage", 1, INT32_MAX, stage) || !Int(j, "moves", 0, INT32_MAX, moves) ||
        !Int(j, "continues", 0, INT32_MAX, continues) || !j.contains("finished") || !j["finished"].is_boolean())
        return error = "the end line does not give the score, stage, moves, continues and whether the game finished", false;
    out.score = int(score);
    out.stage = int(stage);
    out.moves = int(moves);
    out.continues = int(continues);
    out.finished = j["finished"].get<bool>();
    return true;
}

}  // namespace

std::string DailyRecording::Serialize() const {
    std::string text;
    // An indent of -1 keeps each object on a single line, which the format depends on. Invalid
    // UTF-8 is replaced instead of making dump throw.
    auto line = [&text](const nlohmann::ordered_json& j) { text += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"; };
    nlohmann::ordered_json h;
    // A recording that was parsed keeps its own version; one without a version is stamped with the
    // running build's.
    h["marrowfen"] = version.empty() ? eng::BuildVersion() : version;
    h["daily"] = date.ToString();
    h["seed"] = seed;
    h["step"] = eng::Time::kFixedStep;
    h["screen"] = {width, height};
    h["dpi"] = dpi;
    h["attempt"] = counted ? "counted" : "practice";
    nlohmann::ordered_json s = nlohmann::ordered_json::object();
    for (auto& [k, v] : start) s[k] = v;
    h["start"] = s;
    line(h);
    // Events and size changes in frame order; a size change goes first in its frame, as the
    // window's new size was there before the frame's input was read.
    size_t e = 0, c = 0;
    // Both lists must already be in frame order, as nothing is sorted here. With a screen change
    // and a press both at frame 120, 120 <= 120 writes the screen line first. Once one list runs
    // out, the rest of the other follows.
    while (e < events.size() || c < screens.size()) {
        if (c < screens.size() && (e >= events.size() || screens[c].frame <= events[e].frame)) {
            const Screen& sc = screens[c++];
            nlohmann::ordered_json j;
            j["frame"] = sc.frame;
            j["type"] = "screen";
            j["w"] = sc.width;
            j["h"] = sc.height;
            j["dpi"] = sc.dpi;
            line(j);
        } else {
            line(eng::EventToJson(events[e].event, events[e].frame));
            ++e;
        }
    }
    nlohmann::ordered_json end;
    end["frame"] = endFrame;
    end["type"] = "end";
    end["score"] = score;
    end["stage"] = stage;
    end["moves"] = moves;
    end["continues"] = continues;
    end["finished"] = finished;
    line(end);
    return text;
}

bool DailyRecording::Parse(const std::string& text, DailyRecording& out, std::string& error) {
    // Cleared first, because the lines below append to its lists and would otherwise add to an
    // earlier recording.
    out = DailyRecording{};
    bool header = false, end = false;
    uint64_t last = 0;
    auto take = [&](const nlohmann::json& j, bool& ended, std::string& why) {
        // The header carries no frame number, so it is handled before the frame checks. `header`
        // turns true only once that line has been accepted.
        if (!header) return header = Header(j, out, why);
        if (!j.is_object() || !j.contains("frame") || !j["frame"].is_number_unsigned()) return why = "no frame number", false;
        uint64_t frame = j["frame"].get<uint64_t>();
        // Equal frames pass, since several events can share one. After frame 300 another 300 is
        // fine, but 299 is an error.
        if (frame < last) return why = "frame " + std::to_string(frame) + " comes after frame " + std::to_string(last), false;
        // The highest frame accepted is 24 * 3600 * 60 = 5,184,000.
        if (frame > kMaxFrames) return why = "frame " + std::to_string(frame) + " is beyond a day of play", false;
        last = frame;
        if (!j.contains("type") || !j["type"].is_string()) return why = "no event type", false;
        std::string type = j["type"].get<std::string>();
        if (type == "end") {
            if (!End(j, out, why)) return false;
            out.endFrame = frame;
            // `ended` reports the end to the line reader, while `end` is kept for the check after
            // the reading.
            end = ended = true;
        } else if (type == "screen") {
            int64_t w = 0, h = 0;
            Screen s{frame};
            if (!Int(j, "w", 1, kMaxSide, w) || !Int(j, "h", 1, kMaxSide, h) || !Dpi(j, s.dpi))
                return why = "a screen line without a size and density", false;
            s.width = int(w);
            s.height = int(h);
            out.screens.push_back(s);
        } else {
            Timed t{frame};
            if (!eng::EventFromJson(j, type, t.event, why)) return false;
            out.events.push_back(t);
        }
        return true;
    };
    if (!eng::ReadJsonLines(text, take, error, "not a line of a recording", "lines after the end line")) return false;
    if (!header) return error = "empty recording", false;
    // A file cut off between two lines has only valid lines, so the absent end line is what gives
    // it away.
    if (!end) return error = "truncated: no end line", false;
    return true;
}
