#pragma once
#include <vector>

#include "game/rows/RowBar.h"

// Where the rows that rise come from: the row generator in the game, a seeded plan in the
// simulator, a fixed list in tests. Rows are listed from the right, like generated rows.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::vector<Rows::Bar> NextRow() = 0;
    // The next row of the tutorial's script.
    virtual std::vector<Rows::Bar> NextTutorialRow() = 0;
};
