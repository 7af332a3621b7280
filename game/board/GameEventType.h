#pragma once
#include <cstdint>

// The board state. READY and PAUSE exist but the board never enters them.
enum class GAME_EVENT_TYPE : uint8_t { NONE = 0, READY = 1, WATING = 2, PLAY = 3, PAUSE = 4, FINISH = 5 };

const char* ToString(GAME_EVENT_TYPE s);
