#pragma once
#include <cstdint>

namespace Rows {

// How a bar of a new row looks; the tutorial's bars come from their own templates.
enum class Look : uint8_t { Play, Tutorial, TutorialMove };

// One bar of a row that is still to rise: its first column, its length and kind, and which
// of its length's pictures it wears (-1: the kind's own picture).
struct Bar {
    int x = 0, length = 1;
    bool bomb = false, hard = false;
    int picture = -1;
    Look look = Look::Play;
};

}  // namespace Rows
