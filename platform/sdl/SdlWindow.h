#pragma once
#include <string>

#include "engine/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

// The game window (resizable, portrait) and its renderer. The engine's screen size follows
// the window's drawable size, so draw items map one to one onto output pixels.
class SdlWindow {
public:
    static constexpr int kDefaultWidth = 450, kDefaultHeight = 800;
    static constexpr int kMinWidth = 360, kMinHeight = 600;  // the smallest window the layout is made for

    // Whether a GPU renderer is worth trying: a render node exists under `driFolder` and Mesa is
    // not told to emulate (`softwareEnv`, the value of LIBGL_ALWAYS_SOFTWARE, may be null).
    static bool GpuLikely(const char* softwareEnv, const std::string& driFolder);
    // Why no window can be shown, or "" when one can: without a display SDL falls back to a
    // window nobody sees (its "offscreen" driver), which a player would wait on for ever. A
    // driver chosen with SDL_VIDEODRIVER is taken as it is. The video system stays started for
    // the window that follows.
    static std::string DisplayProblem();

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False, with the reason, when no window can be had (no display).
    bool Open(const std::string& title, int width, int height, std::string* error);
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    bool vsync() const { return vsync_; }
    const std::string& rendererName() const { return rendererName_; }

    // A recording replays on the screen it started with, so it keeps the window's size.
    void SetResizable(bool resizable);
    // Reads the drawable size into eng::Screen; called after resizes.
    void UpdateScreen();
    // Window coordinates (what mouse events report) to engine screen pixels.
    eng::Vec2 ToScreen(float x, float y) const;

private:
    void SetIcon();
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    bool videoInit_ = false;
    std::string rendererName_;
};

}  // namespace platform
