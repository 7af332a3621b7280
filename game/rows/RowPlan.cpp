#include "game/rows/RowPlan.h"

namespace RowPlan {

void Generate(std::vector<int>& plan, eng::Rng& rng, int width) {
    for (;;) {
        plan.clear();
        int tally[5] = {0, 0, 0, 0, 0};
        int total = 0;
        for (int draw = 0; draw < 5 && total < 6; ++draw) {
            int r = rng.Range(1, 101);
            int len = r <= 45 ? 1 : r <= 75 ? 2 : r <= 92 ? 3 : 4;
            plan.push_back(len);
            ++tally[len];
            total += len;
        }
        while (total >= width) {
            int j = rng.Range(0, int(plan.size()));
            if (plan[j] < 1) continue;
            --tally[plan[j]];
            --plan[j];
            if (plan[j] > 0) ++tally[plan[j]];
            --total;
        }
        bool rejected = false;
        for (int len = 1; len <= 4; ++len)
            if (tally[len] >= 4) rejected = true;
        if (rejected) continue;
        for (int k = width - total; k > 0; --k) {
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
        int start = column - (n - 1);
        if (start < 0) break;
        out.push_back({start, n});
        column = start - 1;
    }
    return out;
}

}  // namespace RowPlan
