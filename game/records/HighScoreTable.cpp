/*
 * Keeps a short list sorted best first, an order Insert relies on for its binary search.
 */
#include "game/records/HighScoreTable.h"

#include <algorithm>

int HighScoreTable::Insert(const Entry& e) {
    // Finds the first lower score: 50 put into 90, 50, 30 gets rank 2.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), e.score,
                               [](int score, const Entry& other) { return score > other.score; });
    int rank = int(at - entries_.begin());
    if (rank >= kSize) return -1;
    entries_.insert(at, e);
    if (int(entries_.size()) > kSize) entries_.resize(kSize);
    return rank;
}

void HighScoreTable::Assign(std::vector<Entry> entries) {
    // Stable, so tied games keep their order from the file.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    if (int(entries.size()) > kSize) entries.resize(kSize);
    entries_ = std::move(entries);
}
