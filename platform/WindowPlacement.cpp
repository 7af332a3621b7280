/*
 * Keeps the window's place and size between runs and fits them to the displays present. Loading
 * checks the stored fields one by one, fitting moves and resizes the window so that it stands on
 * one display with its frame, and storing writes the result back. Sizes are the window's inside,
 * while x and y are fitted as the frame's outer corner.
 */
#include "platform/WindowPlacement.h"

#include <algorithm>

#include "engine/storage/DataFolder.h"
#include "engine/storage/StoredDocument.h"

namespace platform {
namespace {

long long Overlap(const WindowPlacement& w, const DisplayArea& d) {
    // A window at x 1500, 800 wide, on a display from 0 to 1920 gives 1920 - 1500 = 420.
    long long dx = std::min<long long>(w.x + w.width, d.x + d.width) - std::max(w.x, d.x);
    long long dy = std::min<long long>(w.y + w.height, d.y + d.height) - std::max(w.y, d.y);
    // Both are tested because two negative gaps would multiply to a positive area.
    return dx > 0 && dy > 0 ? dx * dy : 0;
}

// The room is applied last and wins over the minimum: wanted 300, minimum 480, room 400 gives 400.
int FitSide(int wanted, int minimum, int room) { return std::min(std::max(wanted, minimum), room); }

// A side of a placement read back: a whole number inside what any desktop could hold.
constexpr int kLargest = 1 << 16;

}  // namespace

WindowPlacement FitToDisplays(const WindowPlacement& wanted, const std::vector<DisplayArea>& displays, int minWidth,
                              int minHeight, const WindowFrame& frame) {
    const int frameWidth = std::max(0, frame.left) + std::max(0, frame.right);
    const int frameHeight = std::max(0, frame.top) + std::max(0, frame.bottom);
    WindowPlacement p = wanted;
    std::vector<DisplayArea> usable;
    for (const DisplayArea& d : displays)
        if (d.width > 0 && d.height > 0) usable.push_back(d);
    // With no display to fit to, only the minimum size is applied, and the place is marked as not
    // set.
    if (usable.empty()) {
        p.width = std::max(p.width, minWidth);
        p.height = std::max(p.height, minHeight);
        p.positioned = false;
        return p;
    }
    // Fitted as the window stands on the desktop: its inside and the frame around it.
    p.width += frameWidth;
    p.height += frameHeight;
    const DisplayArea* on = nullptr;
    long long most = 0;
    if (p.positioned)
        for (const DisplayArea& d : usable)
            if (long long o = Overlap(p, d); o > most) most = o, on = &d;
    // A window that touches no display goes to the first usable one and is centred there.
    if (!on) {
        on = &usable.front();
        p.positioned = false;
    }
    // After this neither side exceeds the display, which the clamps below rely on: their upper
    // bound must not lie under the lower one.
    p.width = FitSide(p.width, minWidth + frameWidth, on->width);
    p.height = FitSide(p.height, minHeight + frameHeight, on->height);
    if (p.positioned) {
        p.x = std::clamp(p.x, on->x, on->x + on->width - p.width);
        p.y = std::clamp(p.y, on->y, on->y + on->height - p.height);
    } else {
        // An outer width of 800 on a display 1920 wide leaves 1120, so x is 560 from its left
        // edge.
        p.x = on->x + (on->width - p.width) / 2;
        p.y = on->y + (on->height - p.height) / 2;
        p.positioned = true;
    }
    p.width = std::max(1, p.width - frameWidth);
    p.height = std::max(1, p.height - frameHeight);
    return p;
}

std::optional<WindowPlacement> LoadWindowPlacement() {
    eng::StoredDocument file(kWindowFile);
    file.Load();
    const nlohmann::json& j = file.doc();
    if (j.empty()) return std::nullopt;
    WindowPlacement p;
    // A size is needed; a place may be missing (the window was centred).
    auto number = [&](const char* key, int& out, int lo, bool needed) {
        auto it = j.find(key);
        if (it == j.end() && !needed) return false;
        // The range is checked before narrowing to int. A missing size is reported, a missing
        // place is not.
        if (it == j.end() || !it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > kLargest) {
            file.ReportBadField(key);
            return false;
        }
        out = int(it->get<long long>());
        return true;
    };
    if (!number("width", p.width, 1, true) || !number("height", p.height, 1, true)) return std::nullopt;
    // Both are read before they are combined, so a bad x does not hide a bad y. One without the
    // other counts as no place.
    bool hasX = number("x", p.x, -kLargest, false), hasY = number("y", p.y, -kLargest, false);
    p.positioned = hasX && hasY;
    if (auto it = j.find("fullscreen"); it != j.end()) {
        if (it->is_boolean()) p.fullscreen = it->get<bool>();
        else file.ReportBadField("fullscreen");
    }
    return p;
}

bool StoreWindowPlacement(const WindowPlacement& p) {
    eng::StoredDocument file(kWindowFile);
    // Loaded first so that other keys in the document are kept.
    file.Load();
    if (eng::DataFolder::LeftAlone(kWindowFile)) return false;
    nlohmann::json& j = file.doc();
    j["width"] = p.width;
    j["height"] = p.height;
    if (p.positioned) {
        j["x"] = p.x;
        j["y"] = p.y;
    } else {
        // An old place left here would be read back as the window's current one.
        j.erase("x");
        j.erase("y");
    }
    j["fullscreen"] = p.fullscreen;
    return file.Store();
}

}  // namespace platform
