#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/input/Input.h"

namespace platform {

class SdlWindow;

// SDL events into engine input: the left mouse button and the first finger are the primary
// pointer, Escape and Backspace (and a phone's back key) are the back key.
class SdlInput {
public:
    explicit SdlInput(SdlWindow* window) : window_(window) {}
    // Drains SDL's queue; false once the player closed the window.
    bool Pump();
    static std::optional<eng::Key> MapKey(int32_t sdlKeycode);
    // Called when the window must be drawn again though nothing changed (exposed, resized).
    std::function<void()> onRedrawNeeded;
    // While set, key presses go here and no key, pointer or size change reaches the game: a
    // replay being watched drives it, on the screen it was recorded at.
    std::function<void(eng::Key)> onWatchKey;

private:
    SdlWindow* window_;
    int64_t finger_ = 0;
    bool fingerDown_ = false;
};

}  // namespace platform
