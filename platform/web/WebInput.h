#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"

namespace platform {

// Mouse, touch and keys from the page's canvas and window, queued into eng::Input, in the
// canvas's own pixels. One touch drives the pointer; the others are ignored until it ends. The
// browser's back button or gesture is the back key (Escape) and does not leave the page.
// Gamepads the page sees (the Gamepad API, in the standard layout) drive the engine's pad; F11
// and Alt+Enter put the canvas in full screen and take it out again.
class WebInput {
public:
    WebInput();
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;
    // Reads the pads; the page reports no events for them, so once a frame before the step.
    void PollGamepads();

    // Called on every event the game takes, as it arrives (before the next frame sees it).
    std::function<void()> onInput;

private:
    uint32_t padHeld_ = 0;  // engine pad buttons held, one bit each
    eng::Vec2 stick_{};
};

}  // namespace platform
