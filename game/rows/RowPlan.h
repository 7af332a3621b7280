#pragma once
#include <array>
#include <vector>

#include "engine/core/Random.h"
#include "game/rows/RowBar.h"

// The random plan of one new row: entries read left to right, n = a bar of n cells, 0 = an
// empty cell. Placement walks it from the right.
namespace RowPlan {

// How often a drawn bar has 1, 2, 3 or 4 cells, in parts of their sum.
using LengthWeights = std::array<int, 4>;
constexpr LengthWeights kDefaultWeights = {45, 30, 17, 8};
// Weights the generator can finish a row with: none negative, a positive sum, and not ones
// alone (five single cells are always refused, so such a row would never be made).
bool UsableWeights(const LengthWeights& w);

// `width`: the board's columns; the plan covers exactly that many cells. `weights` must be
// usable (above).
void Generate(std::vector<int>& plan, eng::Rng& rng, int width, const LengthWeights& weights = kDefaultWeights);

struct Placed {
    int start, length;
};
// Bars from the rightmost to the leftmost; entries that would start left of column 0 drop off.
std::vector<Placed> Place(const std::vector<int>& plan, int gridWidth);

// What decides a random row: the board's width, the length weights and the chances per bar.
struct Settings {
    int width = 8;
    LengthWeights weights = kDefaultWeights;
    double bombChance = 0, stoneChance = 0;
};
// A chance drawn from `rng` only when it is neither 0 nor certain, so rows made without special
// bars draw exactly what they always drew.
bool Chance(eng::Rng& rng, double p);
// One random row, listed from the right, all with their kind's own picture (-1): the plan, then
// for each bar a bomb chance and, when it is no bomb, a stone chance.
std::vector<Rows::Bar> MakeRow(eng::Rng& rng, const Settings& s);

}  // namespace RowPlan
