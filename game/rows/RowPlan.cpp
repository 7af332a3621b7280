/*
 * Makes a random row in steps: draw bar lengths, trim them until a cell is left over, scatter
 * empty cells among them, then turn the plan into columns and kinds. The steps share one
 * generator, so adding or reordering a draw changes the rows that follow.
 */
#include "game/rows/RowPlan.h"

namespace RowPlan {

bool UsableWeights(const LengthWeights& w) {
    long sum = 0;
    for (int v : w) {
        if (v < 0) return false;
        sum += v;
    }
    return sum > 0 && sum > w[0];
}

void Generate(std::vector<int>& plan, eng::Rng& rng, int width, const LengthWeights& weights) {
    // Running totals cut the draw into bands. The default weights give 45, 75, 92 and 100, so a
    // draw of 80 means 3 cells.
    const int a = weights[0], b = a + weights[1], c = b + weights[2], sum = c + weights[3];
    for (;;) {
        plan.clear();
        int tally[5] = {0, 0, 0, 0, 0};
        int total = 0;
        for (int draw = 0; draw < 5 && total < 6; ++draw) {
            int r = rng.Range(1, sum + 1);
            int len = r <= a ? 1 : r <= b ? 2 : r <= c ? 3 : 4;
            plan.push_back(len);
            ++tally[len];
            total += len;
        }
        // Equality also trims, so the bars never fill the width: lengths 4, 1, 4 on 8 columns go
        // from 9 cells to 7.
        while (total >= width) {
            int j = rng.Range(0, int(plan.size()));
            if (plan[j] < 1) continue;
            --tally[plan[j]];
            --plan[j];
            if (plan[j] > 0) ++tally[plan[j]];
            --total;
        }
        bool rejected = false;
        // Counted after trimming. Lengths 1, 1, 1, 1, 2 hold four ones, so the whole plan is drawn
        // afresh.
        for (int len = 1; len <= 4; ++len)
            if (tally[len] >= 4) rejected = true;
        if (rejected) continue;
        for (int k = width - total; k > 0; --k) {
            // The last entry is never chosen as the insertion point, so it stays last.
            int i = rng.Range(0, int(plan.size()) - 1);
            plan.insert(plan.begin() + i, 0);
        }
        return;
    }
}

std::vector<Placed> Place(const std::vector<int>& plan, int gridWidth) {
    std::vector<Placed> out;
    int column = gridWidth - 1;
    for (int i = int(plan.size()) - 1; i >= 0 && column >= 0; --i) {
        int n = plan[i];
        if (n == 0) {
            --column;
            continue;
        }
        // With column 7 free, a bar of 3 starts at 5 and the next entry goes on from column 4.
        int start = column - (n - 1);
        if (start < 0) break;
        out.push_back({start, n});
        column = start - 1;
    }
    return out;
}

bool Chance(eng::Rng& rng, double p) { return p > 0 && (p >= 1 || rng.Value01() < p); }

std::vector<Rows::Bar> MakeRow(eng::Rng& rng, const Settings& s) {
    std::vector<int> plan;
    Generate(plan, rng, s.width, s.weights);
    std::vector<Rows::Bar> row;
    for (auto p : Place(plan, s.width)) {
        Rows::Bar b{.x = p.start, .length = p.length};
        if (Chance(rng, s.bombChance)) b.bomb = true;
        else if (Chance(rng, s.stoneChance)) b.hard = true;
        row.push_back(b);
    }
    return row;
}

}  // namespace RowPlan
