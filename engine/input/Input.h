#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace eng {

// New keys go last: recordings name keys, but tools may count them. Menu has no key of its own
// on a keyboard: a gamepad's Start reaches the game as it.
enum class Key : uint8_t { Escape, T, Space, Enter, Left, Right, Up, Down, F1, F2, M, H, Menu, Count };

// The buttons of a standard gamepad the game listens to (the layout of an Xbox pad: A at the
// bottom of the four face buttons); the d-pad as four buttons.
enum class PadButton : uint8_t { A, B, X, Y, Start, Up, Down, Left, Right, Count };

// What the player used last: the pointer (mouse or finger), the keyboard or a gamepad.
enum class Device : uint8_t { None, Pointer, Keyboard, Gamepad };

// Primary pointer (first touch or left mouse button), the back key, a few keys and a gamepad.
// Back ends queue raw events; the engine turns them into per-frame states at frame start.
//
// A gamepad reaches the game through the keys: each pad button may be bound to a key (the
// d-pad to the arrows, A to Enter, B to Escape, Start to Menu unless the game binds otherwise),
// and the left stick pushed past half way is the arrow of its direction until it comes back
// near the middle. A key held on the keyboard and by the pad is let go when both let go.
class Input {
public:
    static bool GetMouseButtonDown(int button) { return button == 0 && down_; }
    static bool GetMouseButtonUp(int button) { return button == 0 && up_; }
    static bool GetMouseButton(int button) { return button == 0 && held_; }
    static Vec2 mousePosition() { return pos_; }  // screen pixels, top-left origin
    static bool GetKeyDown(Key k) { return keyDown_[int(k)]; }
    static bool GetKeyUp(Key k) { return keyUp_[int(k)]; }
    static bool GetKey(Key k) { return held(k); }
    // A press that did its job (it pressed a focused button, say) is hidden from readers later
    // in the same frame, so one key does not act twice.
    static void UseKeyDown(Key k) { keyDown_[int(k)] = false; }
    static bool GetPadButton(PadButton b) { return padHeld_[int(b)]; }
    static Vec2 padStick() { return stick_; }  // -1..1 each way, y down
    static Device lastDevice() { return device_; }

    // Which key a pad button presses; Key::Count leaves it unbound. Reset restores the standard
    // layout.
    static void BindPad(PadButton b, Key k) { binding_[int(b)] = k; }
    static Key PadBinding(PadButton b) { return binding_[int(b)]; }
    static constexpr float kStickPress = 0.5f, kStickRelease = 0.35f;

    struct Event {
        enum class Type : uint8_t { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, PadDown, PadUp, PadStick } type;
        Vec2 pos;                             // pointer: screen pixels; stick: -1..1, y down
        Key key = Key::Count;                 // key events
        PadButton button = PadButton::Count;  // pad button events
    };
    static void Queue(const Event& e) { queue_.push_back(e); }
    static void PointerDown(Vec2 p) { Queue({Event::Type::PointerDown, p}); }
    static void PointerUp(Vec2 p) { Queue({Event::Type::PointerUp, p}); }
    static void PointerMove(Vec2 p) { Queue({Event::Type::PointerMove, p}); }
    static void KeyDown(Key k) { Queue({Event::Type::KeyDown, {}, k}); }
    static void KeyUp(Key k) { Queue({Event::Type::KeyUp, {}, k}); }
    static void PadDown(PadButton b) { Queue({Event::Type::PadDown, {}, Key::Count, b}); }
    static void PadUp(PadButton b) { Queue({Event::Type::PadUp, {}, Key::Count, b}); }
    static void PadStick(Vec2 v) { Queue({Event::Type::PadStick, v}); }

    // Every event as it is applied, in order (input recordings). Lasts until the subscription
    // ends, also across Reset.
    [[nodiscard]] static Subscription Observe(std::function<void(const Event&)> observer);

    static void BeginFrame();  // engine use
    static void Reset();

private:
    static bool held(Key k);
    static Key StickKey(Vec2 v, Key was);
    static void Apply(const Event& e);
    static void Update(const std::function<void()>& change);
    static inline bool down_ = false, up_ = false, held_ = false;
    static inline Vec2 pos_{};
    static inline bool keyDown_[int(Key::Count)]{}, keyUp_[int(Key::Count)]{}, keyHeld_[int(Key::Count)]{};
    static inline bool padHeld_[int(PadButton::Count)]{};
    static inline Vec2 stick_{};
    static inline Key stickKey_ = Key::Count;  // the arrow the stick holds
    // A, B, X, Y, Start, then the d-pad.
    static constexpr Key kStandardLayout[int(PadButton::Count)] = {Key::Enter, Key::Escape, Key::Count, Key::Count, Key::Menu,
                                                                  Key::Up,    Key::Down,   Key::Left,  Key::Right};
    static inline Key binding_[int(PadButton::Count)] = {Key::Enter, Key::Escape, Key::Count, Key::Count, Key::Menu,
                                                         Key::Up,    Key::Down,   Key::Left,  Key::Right};
    static inline Device device_ = Device::None;
    static inline std::vector<Event> queue_;
    static ::eng::Event<const Event&>& observers();
};

}  // namespace eng
