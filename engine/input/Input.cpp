#include "engine/input/Input.h"

#include <algorithm>

namespace eng {

void Input::BeginFrame() {
    down_ = up_ = false;
    std::fill(std::begin(keyDown_), std::end(keyDown_), false);
    std::fill(std::begin(keyUp_), std::end(keyUp_), false);
    auto events = std::move(queue_);
    queue_.clear();
    bool pressChanged = false, keyPressed = false;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        // A frame shows one press or one release of the pointer, at the place it happened: a
        // press and the first move of a drag (or a whole quick tap) often arrive together, and
        // the game reads where the pointer went down. Likewise one key press: keys typed
        // quickly (Right, then Down) act one after the other rather than as a chord. What
        // follows waits for the next frame.
        bool pointer = e.type == Event::Type::PointerDown || e.type == Event::Type::PointerUp ||
                       e.type == Event::Type::PointerMove;
        if ((pointer && pressChanged) || (e.type == Event::Type::KeyDown && keyPressed)) {
            queue_.assign(events.begin() + long(i), events.end());
            break;
        }
        if (e.type == Event::Type::PointerDown || e.type == Event::Type::PointerUp) pressChanged = true;
        if (e.type == Event::Type::KeyDown) keyPressed = true;
        if (observer_) observer_(e, observerUser_);
        switch (e.type) {
            case Event::Type::PointerDown:
                pos_ = e.pos;
                if (!held_) down_ = true;
                held_ = true;
                break;
            case Event::Type::PointerUp:
                pos_ = e.pos;
                if (held_) up_ = true;
                held_ = false;
                break;
            case Event::Type::PointerMove: pos_ = e.pos; break;
            case Event::Type::KeyDown:
                if (e.key < Key::Count) {
                    if (!keyHeld_[int(e.key)]) keyDown_[int(e.key)] = true;
                    keyHeld_[int(e.key)] = true;
                }
                break;
            case Event::Type::KeyUp:
                if (e.key < Key::Count) {
                    if (keyHeld_[int(e.key)]) keyUp_[int(e.key)] = true;
                    keyHeld_[int(e.key)] = false;
                }
                break;
        }
    }
}

void Input::Reset() {
    down_ = up_ = held_ = false;
    pos_ = {};
    std::fill(std::begin(keyDown_), std::end(keyDown_), false);
    std::fill(std::begin(keyUp_), std::end(keyUp_), false);
    std::fill(std::begin(keyHeld_), std::end(keyHeld_), false);
    queue_.clear();
}

}  // namespace eng
