#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/platform/Platform.h"
#ifdef MARROWFEN_WINDOW_ICON
#include "WindowIcon.h"
#endif

namespace platform {
namespace {
bool IsSoftwareGl(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    std::string s(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (s.find(soft) != std::string::npos) return true;
    return false;
}
}  // namespace

bool SdlWindow::GpuLikely(const char* softwareEnv, const std::string& driFolder) {
    // Mesa's own switch for "no GPU here, emulate": then there is nothing to gain from OpenGL.
    if (softwareEnv && *softwareEnv && std::strcmp(softwareEnv, "0") != 0) return false;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(driFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

std::string SdlWindow::DisplayProblem() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    const char* kNone = "no display: neither DISPLAY nor WAYLAND_DISPLAY leads to one (--headless runs without a window)";
    const bool chosen = set("SDL_VIDEODRIVER");
    // Only the drivers that can lead to a display are tried (with neither set, a console's own),
    // so that the others' attempts print nothing.
    if (!chosen) {
        std::string drivers = set("DISPLAY") ? "x11" : "";
        if (set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "KMSDRM" : drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return chosen ? std::string("no display: ") + SDL_GetError() : kNone;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (chosen || !driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return {};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return kNone;
}

SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(const std::string& title, int width, int height, std::string* error,
                     const WindowPlacement* remembered) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot open a window");
    videoInit_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Touch screens give fingers; the mouse copies SDL makes of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    WindowPlacement at{.width = width, .height = height};
    if (remembered) at = FitToDisplays(*remembered, Displays(), kMinWidth, kMinHeight);
    int x = at.positioned ? at.x : int(SDL_WINDOWPOS_CENTERED), y = at.positioned ? at.y : int(SDL_WINDOWPOS_CENTERED);
    window_ = SDL_CreateWindow(title.c_str(), x, y, at.width, at.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail("cannot open a window");
    // The window manager's frame is known only once it has framed the window.
    framePending_ = remembered && !at.fullscreen ? kFrameFrames : 0;
    windowed_ = at;
    if (at.fullscreen) SetFullscreen(true);
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    SetIcon();
    // Trying OpenGL where there is no GPU loads Mesa's emulation (tens of megabytes, and a slow
    // start) only to drop it again: without a render node, go straight to the software renderer.
    // SDL_RENDER_DRIVER still picks any renderer by hand.
    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (chosen || GpuLikely(std::getenv("LIBGL_ALWAYS_SOFTWARE"), "/dev/dri"))
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ && !chosen && IsSoftwareGl(renderer_)) {
        // OpenGL emulated on the processor (Mesa's llvmpipe on machines without a GPU) costs
        // several times more than SDL's own software renderer for our simple 2D frames.
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        // The software renderer's frames go straight to the window (X11 shared memory)
        // rather than through yet another OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) return fail("cannot create a renderer");
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        rendererName_ = info.name ? info.name : "";
    }
    UpdateScreen();
    return true;
}

void SdlWindow::SetIcon() {
#ifdef MARROWFEN_WINDOW_ICON
    // SDL copies the pixels, so the surface may point at the constant bytes for a moment.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(kWindowIconRgba), kWindowIconSize, kWindowIconSize, 32, kWindowIconSize * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
#endif
}

void SdlWindow::SetResizable(bool resizable) {
    resizable_ = resizable;
    if (!resizable) SetFullscreen(false);
    if (window_) SDL_SetWindowResizable(window_, resizable ? SDL_TRUE : SDL_FALSE);
}

void SdlWindow::KeepFrameOnScreen() {
    if (framePending_ <= 0 || !window_) return;
    --framePending_;
    if (fullscreen()) {
        framePending_ = 0;
        return;
    }
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0 ||
        (frame.top <= 0 && frame.left <= 0 && frame.bottom <= 0 && frame.right <= 0))
        return;  // not framed yet (or never: a window manager that draws none)
    framePending_ = 0;
    // Fitted again with its frame, a window as large as the display keeps its title bar and
    // bottom edge on screen.
    WindowPlacement now = Placement();
    WindowPlacement framed = FitToDisplays(now, Displays(), kMinWidth, kMinHeight, frame);
    if (framed == now) return;
    SDL_SetWindowSize(window_, framed.width, framed.height);
    SDL_SetWindowPosition(window_, framed.x + frame.left, framed.y + frame.top);
    UpdateScreen();
}

bool SdlWindow::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool SdlWindow::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen()) return window_ != nullptr;
    if (on && !resizable_) return false;
    if (on) windowed_ = Placement();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    if (!on && windowed_.positioned) {
        // Some window managers forget where a window stood before it filled the screen.
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    UpdateScreen();
    return true;
}

WindowPlacement SdlWindow::Placement() const {
    if (!window_) return windowed_;
    if (fullscreen()) {
        WindowPlacement p = windowed_;
        p.fullscreen = true;
        return p;
    }
    WindowPlacement p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    SDL_GetWindowSize(window_, &p.width, &p.height);
    // The place is the frame's, as a window is opened at: the inside sits below the title bar,
    // and a window placed where its inside was would creep down at every start.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        p.x -= left;
        p.y -= top;
    }
    p.positioned = true;
    return p;
}

std::vector<DisplayArea> SdlWindow::Displays() {
    std::vector<DisplayArea> out;
    int n = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

void SdlWindow::UpdateScreen() {
    if (!window_) return;
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    float dpi = display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 ? ddpi : 96.0f;
    // A high-density drawable has more pixels than the window has points.
    if (ww > 0) dpi *= float(w) / float(ww);
    eng::Screen::Set(w, h, dpi);
}

eng::Vec2 SdlWindow::ToScreen(float x, float y) const {
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * float(eng::Screen::width()) / float(ww), y * float(eng::Screen::height()) / float(wh)};
}

}  // namespace platform
