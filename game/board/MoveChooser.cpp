#include "game/board/MoveChooser.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace BoardRules {

namespace {

// Weights of the greedy value. Points matter most; a tall stack costs more the nearer it gets
// to the end row, because every turn raises it by one more row.
constexpr double kPointWeight = 10;
constexpr double kHeightWeight = 4;
constexpr double kHoleWeight = 3;
constexpr double kDangerWeight = 60;  // per row above the warning row minus one

double Value(int points, int height, int holes) {
    int danger = std::max(0, height - (kWarningRow - 1));
    return kPointWeight * points - kHeightWeight * height - kHoleWeight * holes - kDangerWeight * danger;
}

int Bits(uint8_t v) {
    static const auto table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 1; i < 256; ++i) t[size_t(i)] = uint8_t((i & 1) + t[size_t(i >> 1)]);
        return t;
    }();
    return table[v];
}

// The grid as row masks (bit x for column x) and its bars as masks in a row, cheap to copy
// for every move weighed. Its falls are the rules' Settle step for step: one pass from the
// bottom row up, each bar as far down as its cells are free below. A move that fills a row is
// left to the rules themselves (EvaluateMove), so the choice is the one weighing every move
// in full would make.
struct QuickBoard {
    std::array<uint8_t, kHeight> rows{};   // occupied cells
    std::array<uint8_t, kWidth * kHeight> y{}, mask{};
    std::array<uint8_t, kWidth * kHeight> order{};  // bars by their row, bottom first
    std::array<int, kWidth * kHeight> id{};          // the bar on the board
    std::array<uint8_t, kWidth * kHeight> length{};
    std::array<bool, kWidth * kHeight> special{};    // a bomb or a stone bar still whole
    int count = 0;

    // The rows after bar `moved` takes cells `movedMask` in its row and everything falls that
    // can. Each bar is passed once, so its row from before the move is the one it starts from.
    std::array<uint8_t, kHeight> After(int moved, uint8_t movedMask) const {
        std::array<uint8_t, kHeight> r = rows;
        r[y[size_t(moved)]] = uint8_t((r[y[size_t(moved)]] & ~mask[size_t(moved)]) | movedMask);
        for (int i = 0; i < count; ++i) {
            int bar = order[size_t(i)];
            int row = y[size_t(bar)];
            if (row == 0) continue;
            uint8_t m = bar == moved ? movedMask : mask[size_t(bar)];
            int to = row;
            while (to > 0 && !(r[size_t(to - 1)] & m)) --to;
            if (to == row) continue;
            r[size_t(row)] = uint8_t(r[size_t(row)] & ~m);
            r[size_t(to)] |= m;
        }
        return r;
    }
    // The rules' settle-and-delete loop for rows of ordinary bars: a pass settles, then every
    // full row goes, its bars scoring at the combo the pass ends with. False (and nothing
    // worked out) when a full row holds a bomb or a stone bar: the rules weigh those.
    bool Clear(int moved, uint8_t movedMask, int combo, std::array<uint8_t, kHeight>& r, int& points) const {
        r = rows;
        std::array<uint8_t, kWidth * kHeight> ys = y, ms = mask;
        r[ys[size_t(moved)]] = uint8_t((r[ys[size_t(moved)]] & ~ms[size_t(moved)]) | movedMask);
        ms[size_t(moved)] = movedMask;
        points = 0;
        for (int pass = 0; pass < 64; ++pass) {
            for (int i = 0; i < count; ++i) {
                int bar = order[size_t(i)];
                uint8_t m = ms[size_t(bar)];
                int row = ys[size_t(bar)];
                if (!m || row == 0) continue;
                int to = row;
                while (to > 0 && !(r[size_t(to - 1)] & m)) --to;
                if (to == row) continue;
                r[size_t(row)] = uint8_t(r[size_t(row)] & ~m);
                r[size_t(to)] |= m;
                ys[size_t(bar)] = uint8_t(to);
            }
            int full = 0;
            for (uint8_t row : r) full += row == 0xFF;
            if (!full) return true;
            combo += full;
            for (int bar = 0; bar < count; ++bar) {
                if (!ms[size_t(bar)] || r[ys[size_t(bar)]] != 0xFF) continue;
                if (special[size_t(bar)]) return false;
                points += combo > 1 ? combo * length[size_t(bar)] : length[size_t(bar)];
            }
            for (int bar = 0; bar < count; ++bar)
                if (ms[size_t(bar)] && r[ys[size_t(bar)]] == 0xFF) ms[size_t(bar)] = 0;
            for (uint8_t& row : r)
                if (row == 0xFF) row = 0;
        }
        return true;
    }
    static bool AnyRowFull(const std::array<uint8_t, kHeight>& r) {
        for (uint8_t row : r)
            if (row == 0xFF) return true;
        return false;
    }
    static void Shape(const std::array<uint8_t, kHeight>& r, int& height, int& holes) {
        height = holes = 0;
        uint8_t covered = 0;
        for (int row = kHeight - 1; row >= 0; --row) {
            if (r[size_t(row)] && !height) height = row + 1;
            covered |= r[size_t(row)];
            holes += Bits(uint8_t(covered & ~r[size_t(row)]));
        }
    }
};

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
    TurnReport report;
    SettleLoop(model, report);
    v.points = model.score;
    for (const TurnStep& step : report.steps)
        if (auto* d = std::get_if<Deleted>(&step)) v.rows += int(d->plan.rows.size());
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
    v.value = Value(v.points, v.height, v.holes);
    return v;
}

std::optional<Move> ChooseMove(const Board& b, int combo) {
    QuickBoard start;
    std::vector<int> local(b.bars.size(), -1);
    for (int cy = 0; cy < kHeight; ++cy)
        for (int cx = 0; cx < kWidth; ++cx) {
            int bar = b.At(cx, cy);
            if (bar < 0) continue;
            if (local[size_t(bar)] < 0) {
                local[size_t(bar)] = start.count;
                start.order[size_t(start.count)] = uint8_t(start.count);  // rows are scanned bottom first
                start.y[size_t(start.count)] = uint8_t(cy);
                start.id[size_t(start.count)] = bar;
                const Bar& info = b.bars[size_t(bar)];
                start.length[size_t(start.count)] = uint8_t(info.length);
                start.special[size_t(start.count)] = info.bomb || info.stoneActive();
                ++start.count;
            }
            int q = local[size_t(bar)];
            start.mask[size_t(q)] |= uint8_t(1u << cx);
            start.rows[size_t(cy)] |= uint8_t(1u << cx);
        }
    std::optional<Move> best;
    double bestValue = 0;
    // The moves in LegalMoves order: bars as the rows are scanned from the bottom, each to the
    // columns of the free run around it (its own cells count as free).
    for (int q = 0; q < start.count; ++q) {
        const Bar& info = b.bars[size_t(start.id[size_t(q)])];
        const int L = info.length;
        uint8_t others = uint8_t(start.rows[size_t(info.y)] & ~start.mask[size_t(q)]);
        int lo = info.x, hi = info.x + L;
        while (lo > 0 && !(others & (1u << (lo - 1)))) --lo;
        while (hi < kWidth && !(others & (1u << hi))) ++hi;
        for (int to = lo; to <= hi - L; ++to) {
            if (to == info.x) continue;
            Move m{info.x, info.y, to};
            std::array<uint8_t, kHeight> after = start.After(q, uint8_t(((1u << L) - 1u) << to));
            double value;
            int points = 0;
            if (QuickBoard::AnyRowFull(after)) {
                uint8_t moved = uint8_t(((1u << L) - 1u) << to);
                if (start.Clear(q, moved, combo, after, points)) {
                    int height = 0, holes = 0;
                    QuickBoard::Shape(after, height, holes);
                    value = Value(points, height, holes);
                } else {
                    value = EvaluateMove(b, m, combo).value;
                }
            } else {
                int height = 0, holes = 0;
                QuickBoard::Shape(after, height, holes);
                value = Value(0, height, holes);
            }
            if (!best || value > bestValue) {
                best = m;
                bestValue = value;
            }
        }
    }
    return best;
}

}  // namespace BoardRules
