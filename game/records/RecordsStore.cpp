/*
 * Carries the high-score table, the statistics and the daily results between memory and one JSON
 * document. Load empties all three, then checks the document piece by piece, reporting a bad field
 * by its path and going on with the rest. Store edits the document that Load left in memory: the
 * table is replaced whole, while the statistics and the days are updated key by key, so other keys
 * found there survive.
 */
#include "game/records/RecordsStore.h"

#include <cmath>

#include "engine/core/Clock.h"

namespace {

// Counts past this are no player's: a hand-edited or damaged file.
constexpr int64_t kMaxCount = int64_t(1) << 40;

bool WholeNumber(const nlohmann::json& j, const char* key, int64_t lo, int64_t hi, int64_t& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// "YYYY-MM-DD", a day that exists.
bool IsDay(const std::string& text) {
    auto t = text.size() == 10 ? eng::Clock::Parse(text + "T00:00:00Z") : std::nullopt;
    // Formatting the parsed time back and comparing refuses a text that was read as some other
    // day.
    return t && eng::Clock::Format(*t).compare(0, 10, text) == 0;
}

bool Day(const nlohmann::json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || !IsDay(it->get<std::string>())) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

void RecordsStore::Load() {
    file_.Load();
    const nlohmann::json& doc = file_.doc();
    // Cleared first, so a section absent from the document ends up empty and a second Load does
    // not add to the first.
    table = {};
    statistics = {};
    daily.clear();

    std::vector<HighScoreTable::Entry> entries;
    if (auto it = doc.find("best"); it != doc.end()) {
        if (!it->is_array()) file_.ReportBadField("best");
        for (size_t i = 0; it->is_array() && i < it->size(); ++i) {
            const nlohmann::json& e = (*it)[i];
            HighScoreTable::Entry entry;
            int64_t score = 0, stage = 0, moves = 0;
            // The object check comes first because the lookups after it need an object. "daily"
            // may be absent, but when present it must be a real day.
            bool ok = e.is_object() && WholeNumber(e, "score", 0, INT32_MAX, score) && WholeNumber(e, "stage", 1, INT32_MAX, stage) &&
                      WholeNumber(e, "moves", 0, INT32_MAX, moves) && Day(e, "date", entry.date) &&
                      (!e.contains("daily") || Day(e, "daily", entry.daily));
            if (!ok) {
                file_.ReportBadField("best[" + std::to_string(i) + "]");
                continue;
            }
            // The narrowing loses nothing, as the values were checked against INT32_MAX.
            entry.score = int(score);
            entry.stage = int(stage);
            entry.moves = int(moves);
            entries.push_back(entry);
        }
    }
    table.Assign(std::move(entries));

    if (auto it = doc.find("statistics"); it != doc.end()) {
        const nlohmann::json& s = *it;
        std::map<int, int64_t> scores;
        int64_t combo = 0, rows = 0;
        double seconds = 0;
        if (!s.is_object()) {
            file_.ReportBadField("statistics");
        } else {
            auto list = s.find("scores");
            bool ok = list != s.end() && list->is_array();
            // Stops at the first bad pair, since `ok` is part of the condition.
            for (size_t i = 0; ok && i < list->size(); ++i) {
                const nlohmann::json& pair = (*list)[i];
                ok = pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() && pair[1].is_number_integer() &&
                     pair[0].get<int64_t>() >= 0 && pair[0].get<int64_t>() <= INT32_MAX && pair[1].get<int64_t>() >= 1 &&
                     pair[1].get<int64_t>() <= kMaxCount;
                // A score listed twice is summed: [50,1] and [50,2] give three games.
                if (ok) scores[int(pair[0].get<int64_t>())] += pair[1].get<int64_t>();
            }
            if (!ok) {
                // One bad pair discards the whole list, and with it the count of games, but the
                // combo, rows and seconds below are still read. A missing list has the same effect
                // without a report.
                scores.clear();
                if (list != s.end()) file_.ReportBadField("statistics.scores");
            }
            // An absent figure stays 0 silently; one that is present but wrong also stays 0 and is
            // reported.
            if (s.contains("best_combo") && !WholeNumber(s, "best_combo", 0, INT32_MAX, combo)) file_.ReportBadField("statistics.best_combo");
            if (s.contains("rows_cleared") && !WholeNumber(s, "rows_cleared", 0, kMaxCount, rows))
                file_.ReportBadField("statistics.rows_cleared");
            if (auto t = s.find("play_seconds"); t != s.end()) {
                if (t->is_number() && std::isfinite(t->get<double>()) && t->get<double>() >= 0 && t->get<double>() < 1e12)
                    seconds = t->get<double>();
                else
                    file_.ReportBadField("statistics.play_seconds");
            }
        }
        statistics.Assign(std::move(scores), int(combo), rows, seconds);
    }

    if (auto it = doc.find("daily"); it != doc.end()) {
        static const nlohmann::json kNone = nlohmann::json::object();
        // Both choices are const objects that outlive the loop, so the reference copies nothing.
        // Anything other than an object is walked as an empty one.
        const nlohmann::json& days = it->is_object() ? *it : kNone;
        if (!it->is_object()) file_.ReportBadField("daily");
        for (auto& [day, d] : days.items()) {
            Daily r;
            int64_t score = 0, stage = 0, moves = 0;
            bool ok = IsDay(day) && d.is_object() && WholeNumber(d, "score", 0, INT32_MAX, score) &&
                      WholeNumber(d, "stage", 1, INT32_MAX, stage) && WholeNumber(d, "moves", 0, INT32_MAX, moves) &&
                      d.contains("finished") && d["finished"].is_boolean();
            if (!ok) {
                // The day still counts as played: a damaged entry must not give a second attempt.
                file_.ReportBadField("daily." + day.substr(0, 40));
                if (IsDay(day)) daily[day] = r;
                continue;
            }
            r.score = int(score);
            r.stage = int(stage);
            r.moves = int(moves);
            r.finished = d["finished"].template get<bool>();
            daily[day] = r;
        }
    }
}

bool RecordsStore::Store() {
    nlohmann::json& doc = file_.doc();
    nlohmann::json best = nlohmann::json::array();
    for (const auto& e : table.entries()) {
        nlohmann::json j = {{"score", e.score}, {"stage", e.stage}, {"date", e.date}, {"moves", e.moves}};
        // Left out for a normal game, because Load would refuse an empty day and drop the entry.
        if (!e.daily.empty()) j["daily"] = e.daily;
        best.push_back(std::move(j));
    }
    doc["best"] = std::move(best);
    nlohmann::json& s = doc["statistics"];
    if (!s.is_object()) s = nlohmann::json::object();
    nlohmann::json scores = nlohmann::json::array();
    for (auto [score, n] : statistics.scores()) scores.push_back({score, n});
    s["scores"] = std::move(scores);
    s["best_combo"] = statistics.bestCombo();
    s["rows_cleared"] = statistics.rowsCleared();
    // Kept to a tenth of a second: 12.34 is stored as 12.3.
    s["play_seconds"] = std::round(statistics.playSeconds() * 10) / 10;
    nlohmann::json& days = doc["daily"];
    if (!days.is_object()) days = nlohmann::json::object();
    for (const auto& [day, d] : daily) {
        // Finds or creates the day's object. Days in the document that are not in the map are left
        // as they stand, so erasing one from the map does not remove it from the file.
        nlohmann::json& j = days[day];
        if (!j.is_object()) j = nlohmann::json::object();
        j["score"] = d.score;
        j["stage"] = d.stage;
        j["moves"] = d.moves;
        j["finished"] = d.finished;
    }
    return file_.Store();
}
