#pragma once
#include <optional>
#include <vector>

namespace platform {

// Where the game's window stands on the desktop, in desktop coordinates (pixels, y down).
struct WindowPlacement {
    int x = 0, y = 0;          // top-left corner; meaningful only when `positioned`
    int width = 450, height = 800;
    bool positioned = false;   // false: centred on the first display
    bool fullscreen = false;   // borderless, the whole display the window is on
    bool operator==(const WindowPlacement&) const = default;
};

// A display's usable area (without panels and docks), desktop coordinates.
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// What the window manager draws around the window's inside: the placement's size is the
// inside's, its place the frame's corner.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The placement as it can be shown on the displays there are now, so a window never opens off
// screen: on the display it overlaps most (the first one when it overlaps none, say because
// that display was unplugged: centred there), no larger than that display (its frame included),
// no smaller than the minimum size where the display has room for it, and moved inside it.
WindowPlacement FitToDisplays(const WindowPlacement& wanted, const std::vector<DisplayArea>& displays, int minWidth,
                              int minHeight, const WindowFrame& frame = {});

// "window.json" in the data folder, kept with the care of the other stored files: fields the
// game does not know stay, a damaged file is kept aside. Nothing when there is none to use.
std::optional<WindowPlacement> LoadWindowPlacement();
bool StoreWindowPlacement(const WindowPlacement& placement);
inline constexpr const char* kWindowFile = "window.json";

}  // namespace platform
