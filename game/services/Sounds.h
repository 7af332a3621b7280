#pragma once

// The game's effect numbers: positions in SoundManager's game list. Scenario scripts and
// recordings name sounds by these numbers ("game:6"), so they never change.
enum class GameSound : int {
    Refused = 0,      // a move the board does not take, an empty magnet
    Burst1 = 1,       // bars breaking; one of two, picked at random
    Burst2 = 2,
    Fuse = 3,         // bombs about to go off
    Blast = 4,
    StoneHit = 5,
    Move = 6,         // a bar let go somewhere new
    MoveBomb = 7,
    MoveStone = 8,
    Start = 10,       // the title's play button
    GameOver = 11,
    TutorialDone = 12,  // the tutorial's "well done"
    NewRecord = 13,
    CountTick = 15,   // the result panel counting up
    MagnetPull = 18,
    MagnetTake = 19,
    MagnetOut = 20,
    MagnetBack = 21,
};
