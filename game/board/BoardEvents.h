#pragma once
#include "engine/core/Event.h"
#include "game/board/GameEventType.h"

// What the board tells the screens, the level bar and the popups.
struct BoardEvents {
    eng::Event<> stackReachedTop;          // the stack reached the end row; the continue offer is due
    eng::Event<int, bool> gameEnded;       // final score, whether it beat a best that existed
    eng::Event<> continued;                // the continue cleared the middle rows; play goes on
    eng::Event<int, int> progressChanged;  // experience, stage: as the turn shows them
    eng::Event<int> levelledUp;            // the stage just reached
    eng::Event<> turnEnded;
    eng::Event<> tutorialStarting;         // a first game's tutorial begins: nothing may cover it
    eng::Event<GAME_EVENT_TYPE> stateChanged;  // CURRENT_STATE took a new value
    eng::Event<int> magnetsChanged;        // magnets the rules gave (+) or a use took (-), as decided
    eng::Event<> gameStarting;             // a game's opening is about to make its first rows
};
