/*
 * Turns SDL's event queue into calls on the engine's input, once per Pump. Mouse and touch share
 * one pointer, and the pads are merged into a single engine pad: each pad keeps its own held
 * buttons and stick, and the engine hears only of changes in the combined state. The pad used last
 * supplies the stick and receives the rumble. Gamepad events arrive only after OpenGamepads, while
 * window events also drive the pause state and redraws.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {

SdlInput::~SdlInput() {
    // Controllers are closed before the subsystem that drives them shuts down.
    for (Pad& p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
    if (gamepadsOpen_) {
        // The callback captured `this` in OpenGamepads, so it may not outlive the object.
        eng::Platform::services().vibrate = nullptr;
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool SdlInput::OpenGamepads(std::string* error) {
    if (gamepadsOpen_) return true;
    // A pad keeps working while the window is behind another (a second screen, a dialog).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        if (error) *error = std::string("no gamepads: ") + SDL_GetError();
        return false;
    }
    gamepadsOpen_ = true;
    eng::Platform::services().vibrate = [this] { Rumble(); };
    return true;
}

std::optional<eng::PadButton> SdlInput::MapPadButton(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return eng::PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return eng::PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return eng::PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return eng::PadButton::Y;
        case SDL_CONTROLLER_BUTTON_START: return eng::PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return eng::PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return eng::PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return eng::PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return eng::PadButton::Right;
        default: return std::nullopt;
    }
}

float SdlInput::StickValue(int16_t axis) {
    // The negative end reaches one step further than the positive: -32768 gives just under -1 and
    // is clamped.
    float v = std::clamp(float(axis) / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(v) < 0.15f) return 0;
    // Rounding to 1/32 hides tiny motions from PadAxis: 16384 gives 0.50002, times 32 is 16.0005,
    // so 0.5. The smallest value past the dead zone is 5/32, since 0.15 times 32 is 4.8.
    return std::round(v * 32) / 32;
}

SdlInput::Pad* SdlInput::FindPad(int32_t id) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

// Counts the pads that hold this button now. PadButton and RemovePad use it to decide when the
// shared engine button really changes.
int SdlInput::Holders(eng::PadButton b) const {
    int n = 0;
    for (const Pad& p : pads_) n += (p.held >> int(b)) & 1u;
    return n;
}

// The added event carries a device index, which can change as pads come and go; later events carry
// the instance id, so that is what the pad is stored under.
void SdlInput::AddPad(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        eng::Log::Warning(std::string("A gamepad could not be opened: ") + SDL_GetError());
        return;
    }
    int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (FindPad(id)) {  // SDL reports the pads attached at start once more
        // SDL counts opens of the same controller, so this gives back only the extra one and the
        // stored pad stays open.
        SDL_GameControllerClose(c);
        return;
    }
    pads_.push_back({c, id});
    const char* name = SDL_GameControllerName(c);
    eng::Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed") +
                   (SDL_GameControllerHasRumble(c) ? " (with rumble)" : ""));
}

// A pad pulled out lets go of what it held, so no button or stick direction stays pressed.
void SdlInput::RemovePad(int32_t id) {
    Pad* p = FindPad(id);
    if (!p) return;
    // Taken before the erase below, after which `p` no longer points at this pad.
    uint32_t held = p->held;
    const char* name = SDL_GameControllerName(static_cast<SDL_GameController*>(p->controller));
    eng::Log::Info(std::string("Gamepad disconnected: ") + (name ? name : "unnamed"));
    SDL_GameControllerClose(static_cast<SDL_GameController*>(p->controller));
    pads_.erase(pads_.begin() + (p - pads_.data()));
    // Runs after the erase, so Holders counts the remaining pads only: a button another pad still
    // holds stays down.
    for (int b = 0; b < int(eng::PadButton::Count); ++b)
        if ((held >> b) & 1u && Holders(eng::PadButton(b)) == 0) eng::Input::PadUp(eng::PadButton(b));
    // The most recently added pad takes over. With none left, Pump finds no pad and sends a
    // centred stick if the last one sent was not.
    if (lastPad_ == id) lastPad_ = pads_.empty() ? -1 : pads_.back().id;
}

void SdlInput::PadButton(int32_t id, int sdlButton, bool down) {
    Pad* p = FindPad(id);
    auto b = MapPadButton(sdlButton);
    if (!p || !b) return;
    uint32_t bit = 1u << int(*b);
    // A report that changes nothing is dropped, so the engine gets no second press or release.
    if (down == bool(p->held & bit)) return;
    lastPad_ = id;
    // Two pads pressing the same button press it once; it is let go when both let go.
    int before = Holders(*b);
    p->held = down ? p->held | bit : p->held & ~bit;
    // With pads 1 and 2 on the same button: pad 1 presses (0 holders before, so down is sent), pad
    // 2 presses (1 before, nothing), pad 1 lets go (1 left, nothing), pad 2 lets go (0 left, up is
    // sent).
    if (down && before == 0) eng::Input::PadDown(*b);
    if (!down && Holders(*b) == 0) eng::Input::PadUp(*b);
}

void SdlInput::PadAxis(int32_t id, int axis, int16_t value) {
    Pad* p = FindPad(id);
    if (!p || (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY)) return;
    float v = StickValue(value);
    float& at = axis == SDL_CONTROLLER_AXIS_LEFTX ? p->stick.x : p->stick.y;
    // Exact comparison works because StickValue only returns multiples of 1/32.
    if (at == v) return;
    at = v;
    // Only a stick pushed off the middle makes its pad the last used; one springing back or
    // wobbling at rest does not take over from another. The engine is told at the end of Pump.
    if (v != 0) lastPad_ = id;
}

bool SdlInput::Rumble(int milliseconds) {
    Pad* p = FindPad(lastPad_);
    if (!p) return false;
    auto* c = static_cast<SDL_GameController*>(p->controller);
    // The low-frequency motor runs at about half strength, the high-frequency one at full. A pad
    // without rumble gives false.
    return SDL_GameControllerHasRumble(c) && SDL_GameControllerRumble(c, 0x7FFF, 0xFFFF, Uint32(milliseconds)) == 0;
}

std::optional<eng::Key> SdlInput::MapKey(int32_t k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return eng::Key::Escape;
        case SDLK_t: return eng::Key::T;
        case SDLK_SPACE: return eng::Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return eng::Key::Enter;
        case SDLK_LEFT: return eng::Key::Left;
        case SDLK_RIGHT: return eng::Key::Right;
        case SDLK_UP: return eng::Key::Up;
        case SDLK_DOWN: return eng::Key::Down;
        case SDLK_F1: return eng::Key::F1;
        case SDLK_F2: return eng::Key::F2;
        case SDLK_m: return eng::Key::M;
        case SDLK_h: return eng::Key::H;
        default: return std::nullopt;
    }
}

// The three flags are independent, as one action may set several: a window minimised and out of
// focus stays in the background after RESTORED until FOCUS_GAINED has come too.
bool SdlInput::TrackPresence(uint8_t windowEvent, Presence& p) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_MINIMIZED: p.minimised = true; return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: p.minimised = false; return true;
        case SDL_WINDOWEVENT_HIDDEN: p.hidden = true; return true;
        case SDL_WINDOWEVENT_SHOWN: p.hidden = false; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: p.unfocused = true; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: p.unfocused = false; return true;
        default: return false;
    }
}

bool SdlInput::Pump() {
    bool open = true;
    auto toScreen = [this](float x, float y) { return window_ ? window_->ToScreen(x, y) : eng::Vec2{x, y}; };
    // SDL gives finger positions as fractions of the window, 0 to 1, so they are scaled by the
    // engine's screen size instead of going through toScreen: 0.5 on a 450 wide screen is 225.
    auto fingerPos = [](const SDL_TouchFingerEvent& f) {
        return eng::Vec2{f.x * float(eng::Screen::width()), f.y * float(eng::Screen::height())};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        bool fullscreenKey = e.type == SDL_KEYDOWN && !e.key.repeat &&
                             (e.key.keysym.sym == SDLK_F11 ||
                              ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)));
        // Checked before everything else, so it works during a watched replay too, and the Enter
        // of Alt+Enter never arrives as a key press.
        if (fullscreenKey) {
            if (onToggleFullscreen) onToggleFullscreen();
            continue;
        }
        // Quit and window events pass on, so the window can still be closed and redrawn while
        // watching.
        if (onWatchKey && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT) {
            if (e.type == SDL_KEYDOWN && !e.key.repeat)
                if (auto k = MapKey(e.key.keysym.sym)) onWatchKey(*k);
            continue;
        }
        switch (e.type) {
            // The loop goes on to empty the queue; only the return value changes.
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_ && !onWatchKey) window_->UpdateScreen();
                if ((e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) &&
                    onRedrawNeeded)
                    onRedrawNeeded();
                // TrackPresence comes first in the condition so the flags stay current during a
                // watched replay, when the engine is not told.
                if (TrackPresence(e.window.event, presence_) && !onWatchKey)
                    eng::Engine::SetApplicationPaused(presence_.background());
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also makes mouse events out of touches. Those are skipped here and below,
                // since the finger events already report them and a tap would otherwise count
                // twice.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    eng::Input::PointerDown(toScreen(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    eng::Input::PointerUp(toScreen(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    eng::Input::PointerMove(toScreen(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
                // The first finger owns the pointer until it lifts; others are ignored meanwhile,
                // and their motion and release fail the id check below.
                if (!fingerDown_) {
                    fingerDown_ = true;
                    finger_ = e.tfinger.fingerId;
                    eng::Input::PointerDown(fingerPos(e.tfinger));
                }
                break;
            case SDL_FINGERMOTION:
                if (fingerDown_ && e.tfinger.fingerId == finger_) eng::Input::PointerMove(fingerPos(e.tfinger));
                break;
            case SDL_FINGERUP:
                if (fingerDown_ && e.tfinger.fingerId == finger_) {
                    fingerDown_ = false;
                    eng::Input::PointerUp(fingerPos(e.tfinger));
                }
                break;
            case SDL_KEYDOWN:
                // Held keys repeat in SDL; only the first press counts.
                if (!e.key.repeat)
                    if (auto k = MapKey(e.key.keysym.sym)) eng::Input::KeyDown(*k);
                break;
            case SDL_KEYUP:
                if (auto k = MapKey(e.key.keysym.sym)) eng::Input::KeyUp(*k);
                break;
            case SDL_CONTROLLERDEVICEADDED: AddPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: RemovePad(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                PadButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION: PadAxis(e.caxis.which, e.caxis.axis, e.caxis.value); break;
            default: break;
        }
    }
    // One stick event a pump at most, and only when it moved: a stick reports many small
    // motions a frame, which would fill a recording.
    const Pad* stickPad = FindPad(lastPad_);
    eng::Vec2 stick = stickPad ? stickPad->stick : eng::Vec2{};
    if (!onWatchKey && (stick.x != sentStick_.x || stick.y != sentStick_.y)) {
        sentStick_ = stick;
        eng::Input::PadStick(stick);
    }
    return open;
}

}  // namespace platform
