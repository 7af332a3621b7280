#pragma once
#include "engine/core/Event.h"

// What the board tells the screens, the level bar and the popups.
struct BoardEvents {
    eng::Event<> stackReachedTop;          // the stack reached the end row; the continue offer is due
    eng::Event<int, bool> gameEnded;       // final score, whether it beat a best that existed
    eng::Event<> continued;                // the continue cleared the middle rows; play goes on
    eng::Event<int, int> progressChanged;  // experience, stage: as the turn shows them
    eng::Event<int> levelledUp;            // the stage just reached
    eng::Event<> turnEnded;
    eng::Event<> tutorialStarting;         // a first game's tutorial begins: nothing may cover it
    eng::Event<> gameStarting;             // a game's opening is about to make its first rows
};
