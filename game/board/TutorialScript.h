#pragma once

// The first game's four scripted moves. The rows themselves come from the row maker's script.
namespace TutorialScript {

constexpr int kOpeningRows = 4;      // scripted rows that rise before the first move
constexpr int kFirstPickColumn = 5;  // the first move may only pick the bar on this column

struct Move {
    int drop;        // the column the held bar must be let go on
    int scriptRows;  // scripted rows that rise after it
    int playRows;    // random rows that rise after those
    int lightX, lightY;  // the bar that glows before the move
};
constexpr int kMoves = 4;
constexpr Move kScript[kMoves] = {
    {3, 1, 0, 5, 1},
    {4, 3, 0, 0, 1},
    {3, 6, 2, 2, 1},
    {4, 0, 0, 6, 4},
};

}  // namespace TutorialScript
