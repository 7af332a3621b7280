#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/platform/Platform.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {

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
    auto fingerPos = [](const SDL_TouchFingerEvent& f) {
        return eng::Vec2{f.x * float(eng::Screen::width()), f.y * float(eng::Screen::height())};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (onWatchKey && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT) {
            if (e.type == SDL_KEYDOWN && !e.key.repeat)
                if (auto k = MapKey(e.key.keysym.sym)) onWatchKey(*k);
            continue;
        }
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_ && !onWatchKey) window_->UpdateScreen();
                if ((e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) &&
                    onRedrawNeeded)
                    onRedrawNeeded();
                if (TrackPresence(e.window.event, presence_) && !onWatchKey)
                    eng::Engine::SetApplicationPaused(presence_.background());
                break;
            case SDL_MOUSEBUTTONDOWN:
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
                if (!e.key.repeat)
                    if (auto k = MapKey(e.key.keysym.sym)) eng::Input::KeyDown(*k);
                break;
            case SDL_KEYUP:
                if (auto k = MapKey(e.key.keysym.sym)) eng::Input::KeyUp(*k);
                break;
            default: break;
        }
    }
    return open;
}

}  // namespace platform
