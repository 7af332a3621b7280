/*
 * Turns a board state into its enumerator's exact spelling, as a string literal the caller need
 * not free.
 */
#include "game/board/GameEventType.h"

const char* ToString(GAME_EVENT_TYPE s) {
    switch (s) {
        case GAME_EVENT_TYPE::NONE: return "NONE";
        case GAME_EVENT_TYPE::READY: return "READY";
        case GAME_EVENT_TYPE::WATING: return "WATING";
        case GAME_EVENT_TYPE::PLAY: return "PLAY";
        case GAME_EVENT_TYPE::PAUSE: return "PAUSE";
        case GAME_EVENT_TYPE::FINISH: return "FINISH";
    }
    // Reached only by a value outside the six enumerators, such as a cast 7, which then reads like
    // a real NONE.
    return "NONE";
}
