#pragma once
#include <functional>

namespace platform {

// Mouse, touch and keys from the page's canvas and window, queued into eng::Input, in the
// canvas's own pixels. One touch drives the pointer; the others are ignored until it ends. The
// browser's back button or gesture is the back key (Escape) and does not leave the page.
class WebInput {
public:
    WebInput();
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Called on every event the game takes, as it arrives (before the next frame sees it).
    std::function<void()> onInput;
};

}  // namespace platform
