#include "platform/web/WebInput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/input/Input.h"

namespace platform {
namespace {

constexpr const char* kCanvas = "#canvas";
long activeTouch = -1;
WebInput* listening = nullptr;

void Arrived() {
    if (listening && listening->onInput) listening->onInput();
}

// Every event is brought to canvas pixels from client ones, whichever element it was caught
// on: from the canvas's corner in the page, and scaled from its CSS box to its backing store,
// which holds more pixels than the box on a hi-DPI screen.
EM_JS(void, web_canvas_at, (double clientX, double clientY, float* out), {
    var c = Module.canvas;
    var r = c.getBoundingClientRect();
    var sx = r.width > 0 ? c.width / r.width : 1;
    var sy = r.height > 0 ? c.height / r.height : 1;
    HEAPF32[out >> 2] = (clientX - r.left) * sx;
    HEAPF32[(out >> 2) + 1] = (clientY - r.top) * sy;
});

eng::Vec2 At(long clientX, long clientY) {
    float p[2] = {0, 0};
    web_canvas_at(double(clientX), double(clientY), p);
    return {p[0], p[1]};
}

// The page keeps one history entry of its own above the one it was opened on: the browser's
// back button or gesture lands on the page's first entry, which steps forward onto its own
// entry again and hands the game the back key, so back opens the menu or closes a popup
// instead of leaving the game. Stepping forward adds no entry: browsers skip entries a page
// adds without a gesture, so pushing one there would let the next back leave the page. The
// entry pushed at start is kept once the player has touched the page; a gesture also puts it
// back should it be lost.
EM_JS(void, web_back_listen, (), {
    if (!window.history || !history.pushState) return;
    var own = function () { return history.state && history.state.marrowfen === 1; };
    var keep = function () { if (!own()) history.pushState({ marrowfen: 1 }, ""); };
    keep();  // a reload stays on the entry it had
    Module.backListener = function () {
        if (own()) return;  // the step forward arriving
        history.forward();
        Module["_marrowfen_back"]();
    };
    Module.backKeeper = keep;
    window.addEventListener("popstate", Module.backListener);
    window.addEventListener("pointerdown", keep, true);
    window.addEventListener("keydown", keep, true);
});

EM_JS(void, web_back_unlisten, (), {
    if (!Module.backListener) return;
    window.removeEventListener("popstate", Module.backListener);
    window.removeEventListener("pointerdown", Module.backKeeper, true);
    window.removeEventListener("keydown", Module.backKeeper, true);
    Module.backListener = Module.backKeeper = null;
});

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    Arrived();
    eng::Vec2 p = At(e->clientX, e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) eng::Input::PointerDown(p);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP) eng::Input::PointerUp(p);
    else eng::Input::PointerMove(p);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    Arrived();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        eng::Vec2 p = At(t.clientX, t.clientY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (activeTouch >= 0) continue;
            activeTouch = t.identifier;
            eng::Input::PointerDown(p);
        } else if (t.identifier == activeTouch) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                eng::Input::PointerMove(p);
            } else {
                eng::Input::PointerUp(p);
                activeTouch = -1;
            }
        }
    }
    return EM_TRUE;  // no scrolling or zooming of the page under a drag
}

// Keys typed into a field of the page (none today) are the field's: Backspace there deletes.
EM_JS(int, web_typing, (), {
    var a = document.activeElement;
    return a && (a.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(a.tagName)) ? 1 : 0;
});

std::optional<eng::Key> KeyOf(const EmscriptenKeyboardEvent* e) {
    std::string_view k = e->key;
    // Backspace is a back key, as on the desktop.
    if (k == "Escape" || k == "BrowserBack" || k == "Backspace") return eng::Key::Escape;
    if (k == " ") return eng::Key::Space;
    if (k == "Enter") return eng::Key::Enter;
    if (k == "ArrowLeft") return eng::Key::Left;
    if (k == "ArrowRight") return eng::Key::Right;
    if (k == "ArrowUp") return eng::Key::Up;
    if (k == "ArrowDown") return eng::Key::Down;
    if (k == "F1") return eng::Key::F1;
    if (k == "F2") return eng::Key::F2;
    if (k == "t" || k == "T") return eng::Key::T;
    if (k == "m" || k == "M") return eng::Key::M;
    if (k == "h" || k == "H") return eng::Key::H;
    return std::nullopt;
}

// The canvas in full screen, or back. A key press is a gesture, which the browser asks for.
EM_JS(void, web_toggle_fullscreen, (), {
    var c = Module.canvas;
    if (document.fullscreenElement) {
        if (document.exitFullscreen) document.exitFullscreen().catch(function () {});
    } else if (c.requestFullscreen) {
        c.requestFullscreen().catch(function (e) { console.warn("Full screen refused: " + e.message); });
    }
});

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    std::string_view k = e->key;
    bool enter = k == "Enter";
    if ((k == "F11" || (enter && e->altKey)) && !e->ctrlKey && !e->metaKey) {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) web_toggle_fullscreen();
        return EM_TRUE;  // not the browser's own full screen, which would leave the canvas a window's size
    }
    // With Ctrl, Alt or Meta a key is the browser's (Alt+Left is its back), not an arrow; its
    // release still counts, so a key held before the modifier never stays held.
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && (e->ctrlKey || e->altKey || e->metaKey)) return EM_FALSE;
    if (web_typing()) return EM_FALSE;
    if (e->repeat) return EM_TRUE;
    auto key = KeyOf(e);
    if (!key) return EM_FALSE;  // the browser keeps its own keys (reload, zoom)
    Arrived();
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) eng::Input::KeyDown(*key);
    else eng::Input::KeyUp(*key);
    return EM_TRUE;
}

// Every pad the page sees, in the standard layout (what browsers map known pads to): the
// buttons held on any of them, in the engine's order (A, B, X, Y, Start, then the d-pad), and
// the left stick of the one moved last. Browsers show pads only after a button was pressed on
// them while the page was open, and say so with an event. Asking for the pads costs the page
// more than the rest of a still frame, so with none seen they are asked for only now and then,
// in case one showed before the page listened.
EM_JS(int, web_read_gamepads, (float* stick), {
    var w = Module.padWatch;
    if (!w) {
        w = Module.padWatch = {seen: 0, calls: 0};
        window.addEventListener("gamepadconnected", function () { w.seen = 1; });
        window.addEventListener("gamepaddisconnected", function () { w.seen = 1; });  // read until none is left
    }
    HEAPF32[stick >> 2] = 0;
    HEAPF32[(stick >> 2) + 1] = 0;
    if (!w.seen && w.calls++ % 60 != 0) return 0;
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var any = false;
    var order = [0, 1, 2, 3, 9, 12, 13, 14, 15];
    var held = 0;
    var x = 0, y = 0, newest = -1;
    for (var i = 0; i < pads.length; i++) {
        var p = pads[i];
        if (!p || !p.connected) continue;
        any = true;
        for (var b = 0; b < order.length; b++) {
            var btn = p.buttons[order[b]];
            if (btn && (btn.pressed || btn.value > 0.5)) held |= 1 << b;
        }
        var ax = p.axes.length > 1 ? p.axes[0] : 0, ay = p.axes.length > 1 ? p.axes[1] : 0;
        if ((Math.abs(ax) > 0.15 || Math.abs(ay) > 0.15) && p.timestamp > newest) {
            newest = p.timestamp;
            x = ax;
            y = ay;
        }
    }
    w.seen = any ? 1 : 0;
    HEAPF32[stick >> 2] = x;
    HEAPF32[(stick >> 2) + 1] = y;
    return held;
});

}  // namespace

namespace {
// Sets every callback, or with `on` false takes them all away again.
void Listen(bool on) {
    auto mouse = on ? OnMouse : nullptr;
    auto touch = on ? OnTouch : nullptr;
    auto key = on ? OnKey : nullptr;
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, mouse);
    // Up and move on the whole document, so a drag that leaves the canvas still ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, mouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, key);
}
}  // namespace

WebInput::WebInput() {
    listening = this;
    Listen(true);
    web_back_listen();
}

void WebInput::PollGamepads() {
    float s[2] = {0, 0};
    uint32_t held = uint32_t(web_read_gamepads(s));
    if (held != padHeld_) Arrived();
    for (int b = 0; b < int(eng::PadButton::Count); ++b) {
        uint32_t bit = 1u << b;
        if ((held & bit) && !(padHeld_ & bit)) eng::Input::PadDown(eng::PadButton(b));
        if (!(held & bit) && (padHeld_ & bit)) eng::Input::PadUp(eng::PadButton(b));
    }
    padHeld_ = held;
    // As the desktop reads a stick: the middle's wobble is still, the rest in steps of 1/32.
    auto step = [](float v) { return std::fabs(v) < 0.15f ? 0.0f : std::round(std::clamp(v, -1.0f, 1.0f) * 32) / 32; };
    eng::Vec2 stick{step(s[0]), step(s[1])};
    if (stick.x != stick_.x || stick.y != stick_.y) {
        Arrived();
        stick_ = stick;
        eng::Input::PadStick(stick);
    }
}

WebInput::~WebInput() {
    web_back_unlisten();
    Listen(false);
    listening = nullptr;
}

}  // namespace platform

// The browser's back: the same press and release as the Escape key.
extern "C" EMSCRIPTEN_KEEPALIVE void marrowfen_back() {
    platform::Arrived();
    eng::Input::KeyDown(eng::Key::Escape);
    eng::Input::KeyUp(eng::Key::Escape);
}
