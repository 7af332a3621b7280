#pragma once
#include <map>
#include <string>

#include "engine/storage/StoredDocument.h"
#include "game/records/GameStatistics.h"
#include "game/records/HighScoreTable.h"

// "records.json" in the data folder: the high-score table, the statistics and the day's counted
// attempt of each daily game, kept with the care of the other stored files (atomic writes, a
// damaged file kept aside, fields the game does not know kept as they were):
//   {"best": [{"score": 2424, "stage": 6, "date": "2027-01-02", "moves": 130, "daily": "2027-01-02"}],
//    "statistics": {"scores": [[2424, 1]], "best_combo": 7, "rows_cleared": 120, "play_seconds": 3600.5},
//    "daily": {"2027-01-02": {"score": 2424, "stage": 6, "moves": 130, "finished": true}}}
// A value that does not read (a score that is no whole number, a day that does not exist) is
// left out with one warning, and a copy of the file is kept aside before the next write.
class RecordsStore {
public:
    static constexpr const char* kFileName = "records.json";
    struct Daily {
        int score = 0, stage = 1, moves = 0;
        bool finished = false;  // false while under way, or when it was left
        bool operator==(const Daily&) const = default;
    };

    void Load();
    bool Store();

    HighScoreTable table;
    GameStatistics statistics;
    std::map<std::string, Daily> daily;  // by day, "YYYY-MM-DD"

private:
    eng::StoredDocument file_{kFileName};
};
