#pragma once
#include <string>
#include <vector>

// The ten best finished games, best first.
class HighScoreTable {
public:
    static constexpr int kSize = 10;
    struct Entry {
        int score = 0;
        int stage = 1;
        std::string date;  // the UTC day it ended, "YYYY-MM-DD"
        int moves = 0;
        std::string daily;  // the day's game it was ("YYYY-MM-DD"), or empty
        bool operator==(const Entry&) const = default;
    };

    // Places a finished game: its rank (0 is the best), or -1 when it is not among the ten.
    // A game that ties with one already there goes below it: the earlier game keeps its place.
    int Insert(const Entry& e);
    const std::vector<Entry>& entries() const { return entries_; }
    // The entries as read from a file: sorted best first, cut to kSize.
    void Assign(std::vector<Entry> entries);

private:
    std::vector<Entry> entries_;
};
