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
    // The window is in the background while it is minimised, hidden or without the focus (the
    // player is in another app); it comes back once none of these holds.
    struct Presence {
        bool minimised = false, hidden = false, unfocused = false;
        bool background() const { return minimised || hidden || unfocused; }
    };
    // Applies one window event (an SDL_WINDOWEVENT_* code); false for events of other kinds.
    static bool TrackPresence(uint8_t windowEvent, Presence& presence);

    explicit SdlInput(SdlWindow* window) : window_(window) {}
    // Drains SDL's queue; false once the player closed the window. Tells the engine when the
    // window goes to the background and comes back (not while a replay is being watched: the
    // recording drives that game).
    bool Pump();
    static std::optional<eng::Key> MapKey(int32_t sdlKeycode);
    // Called when the window must be drawn again though nothing changed (exposed, resized).
    std::function<void()> onRedrawNeeded;
    // While set, key presses go here and no key, pointer or size change reaches the game: a
    // replay being watched drives it, on the screen it was recorded at.
    std::function<void(eng::Key)> onWatchKey;

private:
    SdlWindow* window_;
    Presence presence_;
    int64_t finger_ = 0;
    bool fingerDown_ = false;
};

}  // namespace platform
