#include "game/board/MoveChooser.h"

#include <algorithm>

namespace BoardRules {

namespace {

// Weights of the greedy value. Points matter most; a tall stack costs more the nearer it gets
// to the end row, because every turn raises it by one more row.
constexpr double kPointWeight = 10;
constexpr double kHeightWeight = 4;
constexpr double kHoleWeight = 3;
constexpr double kDangerWeight = 60;  // per row above the warning row minus one

}  // namespace

std::vector<Move> LegalMoves(const Board& b) {
    std::vector<Move> out;
    for (int bar : CollectBars(b)) {
        const auto& info = b.bars[size_t(bar)];
        Span s = FreeSpan(b, bar, float(info.x));
        for (int to = s.min; to < s.max; ++to)
            if (to != info.x) out.push_back({info.x, info.y, to});
    }
    return out;
}

MoveValue EvaluateMove(const Board& start, const Move& m, int combo) {
    MoveValue v;
    Model model;
    model.board = start;
    model.combo = combo;
    Board& b = model.board;
    int bar = b.At(m.x, m.y);
    if (bar < 0) return v;
    MoveBar(b, bar, m.to);
    Settled settled = SettleAndDelete(model);
    v.points = settled.points;
    v.rows = settled.rows;
    for (int x = 0; x < kWidth; ++x) {
        bool covered = false;
        for (int y = kHeight - 1; y >= 0; --y) {
            if (b.At(x, y) >= 0) {
                covered = true;
                v.height = std::max(v.height, y + 1);
            } else if (covered) {
                ++v.holes;
            }
        }
    }
    int danger = std::max(0, v.height - (kWarningRow - 1));
    v.value = kPointWeight * v.points - kHeightWeight * v.height - kHoleWeight * v.holes - kDangerWeight * danger;
    return v;
}

std::optional<Move> ChooseMove(const Board& b, int combo) {
    std::optional<Move> best;
    double bestValue = 0;
    for (const Move& m : LegalMoves(b)) {
        double value = EvaluateMove(b, m, combo).value;
        if (!best || value > bestValue) {
            best = m;
            bestValue = value;
        }
    }
    return best;
}

}  // namespace BoardRules
