#pragma once
#include "engine/core/Math.h"

namespace eng {

// The game is drawn for one shape (a portrait design size); in a window of any other shape it
// keeps that shape, as large as fits and centred, and the rest of the window is backdrop.
// Screen pixels, top-left origin. An empty design or window gives the whole window.
Rect FitPlayArea(float windowWidth, float windowHeight, Vec2 design);

// The same for eng::Screen as it stands now.
Rect PlayAreaOnScreen(Vec2 design);

}  // namespace eng
