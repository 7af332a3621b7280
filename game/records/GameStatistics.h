#pragma once
#include <cstdint>
#include <map>

// What the player's finished games add up to. Every score is kept as a count per score, so the
// median is exact and the store grows with the scores seen, not with the games played.
class GameStatistics {
public:
    struct Game {
        int score = 0;
        int bestCombo = 0;
        int rowsCleared = 0;
        double playSeconds = 0;
    };
    void Add(const Game& g);

    int64_t games() const { return games_; }
    double averageScore() const;  // 0 before the first game
    double medianScore() const;   // the middle score, or the mean of the two middle ones
    int bestCombo() const { return bestCombo_; }
    int64_t rowsCleared() const { return rows_; }
    double playSeconds() const { return seconds_; }
    const std::map<int, int64_t>& scores() const { return scores_; }

    // The figures as read back from a file; the count of games follows the scores.
    void Assign(std::map<int, int64_t> scores, int bestCombo, int64_t rowsCleared, double playSeconds);

private:
    int64_t games_ = 0;
    std::map<int, int64_t> scores_;  // score -> games that ended with it
    int bestCombo_ = 0;
    int64_t rows_ = 0;
    double seconds_ = 0;
};
