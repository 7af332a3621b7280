#pragma once
#include <cstdint>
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

private:
    SdlWindow* window_;
    int64_t finger_ = 0;
    bool fingerDown_ = false;
};

}  // namespace platform
