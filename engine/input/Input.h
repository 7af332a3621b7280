#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// New keys go last: recordings name keys, but tools may count them.
enum class Key : uint8_t { Escape, T, Space, Enter, Left, Right, Up, Down, F1, F2, M, H, Count };

// Primary pointer (first touch or left mouse button), the back key and a few keys.
// Back ends queue raw events; the engine turns them into per-frame states at frame start.
class Input {
public:
    static bool GetMouseButtonDown(int button) { return button == 0 && down_; }
    static bool GetMouseButtonUp(int button) { return button == 0 && up_; }
    static bool GetMouseButton(int button) { return button == 0 && held_; }
    static Vec2 mousePosition() { return pos_; }  // screen pixels, top-left origin
    static bool GetKeyDown(Key k) { return keyDown_[int(k)]; }
    static bool GetKeyUp(Key k) { return keyUp_[int(k)]; }
    static bool GetKey(Key k) { return keyHeld_[int(k)]; }
    // A press that did its job (it pressed a focused button, say) is hidden from readers later
    // in the same frame, so one key does not act twice.
    static void UseKeyDown(Key k) { keyDown_[int(k)] = false; }

    struct Event {
        enum class Type : uint8_t { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp } type;
        Vec2 pos;
        Key key = Key::Count;
    };
    static void Queue(const Event& e) { queue_.push_back(e); }
    static void PointerDown(Vec2 p) { Queue({Event::Type::PointerDown, p}); }
    static void PointerUp(Vec2 p) { Queue({Event::Type::PointerUp, p}); }
    static void PointerMove(Vec2 p) { Queue({Event::Type::PointerMove, p}); }
    static void KeyDown(Key k) { Queue({Event::Type::KeyDown, {}, k}); }
    static void KeyUp(Key k) { Queue({Event::Type::KeyUp, {}, k}); }

    // Observers see every event as it is applied (input recording).
    using Observer = void (*)(const Event&, void* user);
    static void SetObserver(Observer o, void* user) {
        observer_ = o;
        observerUser_ = user;
    }

    static void BeginFrame();  // engine use
    static void Reset();

private:
    static inline bool down_ = false, up_ = false, held_ = false;
    static inline Vec2 pos_{};
    static inline bool keyDown_[int(Key::Count)]{}, keyUp_[int(Key::Count)]{}, keyHeld_[int(Key::Count)]{};
    static inline std::vector<Event> queue_;
    static inline Observer observer_ = nullptr;
    static inline void* observerUser_ = nullptr;
};

}  // namespace eng
