#include "engine/render/PlayArea.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Platform.h"

namespace eng {

Rect FitPlayArea(float W, float H, Vec2 design) {
    if (W <= 0 || H <= 0 || design.x <= 0 || design.y <= 0) return {0, 0, std::max(W, 0.0f), std::max(H, 0.0f)};
    // The side that fits is the window's own, exactly; a window of the design's shape is its
    // own play area to the last bit.
    float w = W, h = H;
    if (W * design.y <= H * design.x)
        h = design.y * W / design.x;
    else
        w = design.x * H / design.y;
    // Whole-pixel edges keep text and pictures crisp.
    return {std::round((W - w) / 2), std::round((H - h) / 2), w, h};
}

Rect PlayAreaOnScreen(Vec2 design) { return FitPlayArea(float(Screen::width()), float(Screen::height()), design); }

}  // namespace eng
