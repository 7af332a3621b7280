#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace platform {

class SdlWindow;

// SDL events into engine input: the left mouse button and the first finger are the primary
// pointer, Escape and Backspace (and a phone's back key) are the back key. Gamepads come and go
// while the game runs (SDL's game-controller layer with the mapping database it ships, or
// SDL_GAMECONTROLLERCONFIG); every pad attached drives the one engine pad. F11 and Alt+Enter
// are the window's, not the game's.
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
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    // Starts listening to gamepads (the ones attached now arrive as they are found) and lets
    // the platform's vibration reach the pad used last. False, with SDL's reason, when there is
    // no game-controller support; the game then runs without pads.
    bool OpenGamepads(std::string* error = nullptr);
    // Rumbles the pad used last, where it can; false when no pad did.
    bool Rumble(int milliseconds = 400);
    static std::optional<eng::PadButton> MapPadButton(int sdlButton);
    // A stick axis as SDL reports it (-32768..32767) as the engine takes it: -1..1 in steps of
    // 1/32, with the wobble of a stick at rest (under 0.15) read as the middle.
    static float StickValue(int16_t axis);
    int gamepads() const { return int(pads_.size()); }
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
    // F11 or Alt+Enter.
    std::function<void()> onToggleFullscreen;

private:
    struct Pad {
        void* controller = nullptr;  // SDL_GameController
        int32_t id = -1;             // SDL_JoystickID
        uint32_t held = 0;           // engine pad buttons it holds, one bit each
        eng::Vec2 stick{};
    };
    void AddPad(int deviceIndex);
    void RemovePad(int32_t id);
    void PadButton(int32_t id, int sdlButton, bool down);
    void PadAxis(int32_t id, int axis, int16_t value);
    Pad* FindPad(int32_t id);
    int Holders(eng::PadButton b) const;
    SdlWindow* window_;
    std::vector<Pad> pads_;
    int32_t lastPad_ = -1;
    eng::Vec2 sentStick_{};
    bool gamepadsOpen_ = false;
    Presence presence_;
    int64_t finger_ = 0;
    bool fingerDown_ = false;
};

}  // namespace platform
