#pragma once
#include <functional>

#include "engine/render/Renderer.h"

namespace app {

// What a front end lends the frame function: its input pump and where to draw.
struct FrontEnd {
    std::function<bool()> pumpInput;  // false once the player closed the window
    eng::Renderer* renderer = nullptr;
};

// One frame for every front end (desktop loop, headless runs, later a browser's main loop):
// input from the back end, one engine step of `dt` seconds, drawing. False when the app
// should stop (window closed or the game asked to quit).
bool Frame(const FrontEnd& frontEnd, float dt);

}  // namespace app
