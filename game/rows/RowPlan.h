#pragma once
#include <vector>

#include "engine/core/Random.h"

// The random plan of one new row: entries read left to right, n = a bar of n cells, 0 = an
// empty cell. Placement walks it from the right.
namespace RowPlan {

// `width`: the board's columns; the plan covers exactly that many cells.
void Generate(std::vector<int>& plan, eng::Rng& rng, int width);

struct Placed {
    int start, length;
};
// Bars from the rightmost to the leftmost; entries that would start left of column 0 drop off.
std::vector<Placed> Place(const std::vector<int>& plan, int gridWidth);

}  // namespace RowPlan
