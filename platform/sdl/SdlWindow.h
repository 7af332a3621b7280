#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "platform/WindowPlacement.h"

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

    // False, with the reason, when no window can be had (no display). With `remembered`, the
    // window opens where it was left (size, place, full screen), fitted to the displays there
    // are now; without it, centred at width x height.
    bool Open(const std::string& title, int width, int height, std::string* error,
              const WindowPlacement* remembered = nullptr);
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    bool vsync() const { return vsync_; }
    const std::string& rendererName() const { return rendererName_; }

    // A recording replays on the screen it started with, so it keeps the window's size (and
    // stays out of full screen).
    void SetResizable(bool resizable);
    // Borderless full screen on the window's display (SDL's desktop full screen), and back to
    // the window it was. Refused while the window must keep its size.
    bool SetFullscreen(bool on);
    bool ToggleFullscreen() { return SetFullscreen(!fullscreen()); }
    bool fullscreen() const;
    // The window as it stands: in full screen, the window it will come back to.
    WindowPlacement Placement() const;
    // The usable area of every display, in desktop coordinates (empty before Open).
    static std::vector<DisplayArea> Displays();
    // Called every frame: once the window manager has framed a window that came back where it
    // was left, fits it again with its frame (title bar and edges on screen too). Does nothing
    // after that, in full screen, or for a window opened afresh.
    void KeepFrameOnScreen();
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
    bool resizable_ = true;
    WindowPlacement windowed_;  // the window before it went full screen
    static constexpr int kFrameFrames = 120;  // how long a frame is waited for after Open
    int framePending_ = 0;
    std::string rendererName_;
};

}  // namespace platform
