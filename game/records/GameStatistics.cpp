/*
 * Adds up finished games and works out the mean and the median on demand from an ordered map of
 * counts per score. The number of games must equal the sum of those counts: Add raises both
 * together, and Assign recounts it from the map.
 */
#include "game/records/GameStatistics.h"

#include <algorithm>

void GameStatistics::Add(const Game& g) {
    ++games_;
    ++scores_[std::max(0, g.score)];
    bestCombo_ = std::max(bestCombo_, g.bestCombo);
    rows_ += std::max(0, g.rowsCleared);
    seconds_ += std::max(0.0, g.playSeconds);
}

double GameStatistics::averageScore() const {
    if (games_ == 0) return 0;
    double sum = 0;
    for (auto [score, n] : scores_) sum += double(score) * double(n);
    return sum / double(games_);
}

double GameStatistics::medianScore() const {
    if (games_ == 0) return 0;
    // The scores at ranks (games-1)/2 and games/2 from the lowest: one for an odd count.
    int64_t lowRank = (games_ - 1) / 2, highRank = games_ / 2, seen = 0;
    double low = 0, high = 0;
    bool haveLow = false;
    for (auto [score, n] : scores_) {
        // `seen` counts the games below this score. With 10 once, 20 twice and 50 once, the ranks
        // are 1 and 2, and both fall on 20.
        if (!haveLow && lowRank < seen + n) {
            low = score;
            haveLow = true;
        }
        if (highRank < seen + n) {
            high = score;
            break;
        }
        seen += n;
    }
    return (low + high) / 2;
}

void GameStatistics::Assign(std::map<int, int64_t> scores, int bestCombo, int64_t rowsCleared, double playSeconds) {
    games_ = 0;
    for (auto it = scores.begin(); it != scores.end();) {
        // Entries that Add could not have made are dropped before they are counted.
        if (it->first < 0 || it->second <= 0) it = scores.erase(it);
        else games_ += (it++)->second;
    }
    scores_ = std::move(scores);
    bestCombo_ = std::max(0, bestCombo);
    rows_ = std::max<int64_t>(0, rowsCleared);
    seconds_ = std::max(0.0, playSeconds);
}
