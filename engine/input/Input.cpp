#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace eng {

::eng::Event<const Input::Event&>& Input::observers() {
    static ::eng::Event<const Event&> e;
    return e;
}

Subscription Input::Observe(std::function<void(const Event&)> observer) { return observers().Subscribe(std::move(observer)); }

// Held on the keyboard, by a pad button bound to it, or by the stick.
bool Input::held(Key k) {
    if (k >= Key::Count) return false;
    if (keyHeld_[int(k)] || stickKey_ == k) return true;
    for (int b = 0; b < int(PadButton::Count); ++b)
        if (padHeld_[b] && binding_[b] == k) return true;
    return false;
}

// The arrow a stick position holds: past kStickPress along its larger axis; an arrow already
// held stays until the stick falls back under kStickRelease that way, so a stick resting near
// the threshold does not chatter.
Key Input::StickKey(Vec2 v, Key was) {
    auto along = [&](Key k) {
        switch (k) {
            case Key::Left: return -v.x;
            case Key::Right: return v.x;
            case Key::Up: return -v.y;
            case Key::Down: return v.y;
            default: return 0.0f;
        }
    };
    if (was != Key::Count && along(was) >= kStickRelease && std::max(std::fabs(v.x), std::fabs(v.y)) <= along(was) + 1e-6f)
        return was;
    bool horizontal = std::fabs(v.x) >= std::fabs(v.y);
    float m = horizontal ? std::fabs(v.x) : std::fabs(v.y);
    if (m < kStickPress) return Key::Count;
    if (horizontal) return v.x < 0 ? Key::Left : Key::Right;
    return v.y < 0 ? Key::Up : Key::Down;
}

// Runs a change of what holds the keys and reports the keys it pressed or let go.
void Input::Update(const std::function<void()>& change) {
    bool before[int(Key::Count)];
    for (int k = 0; k < int(Key::Count); ++k) before[k] = held(Key(k));
    change();
    for (int k = 0; k < int(Key::Count); ++k) {
        bool now = held(Key(k));
        if (now && !before[k]) keyDown_[k] = true;
        if (!now && before[k]) keyUp_[k] = true;
    }
}

void Input::Apply(const Event& e) {
    switch (e.type) {
        case Event::Type::PointerDown:
            pos_ = e.pos;
            if (!held_) down_ = true;
            held_ = true;
            device_ = Device::Pointer;
            break;
        case Event::Type::PointerUp:
            pos_ = e.pos;
            if (held_) up_ = true;
            held_ = false;
            break;
        case Event::Type::PointerMove: pos_ = e.pos; break;
        case Event::Type::KeyDown:
        case Event::Type::KeyUp:
            if (e.key >= Key::Count) break;
            if (e.type == Event::Type::KeyDown) device_ = Device::Keyboard;
            Update([&] { keyHeld_[int(e.key)] = e.type == Event::Type::KeyDown; });
            break;
        case Event::Type::PadDown:
        case Event::Type::PadUp:
            if (e.button >= PadButton::Count) break;
            if (e.type == Event::Type::PadDown) device_ = Device::Gamepad;
            Update([&] { padHeld_[int(e.button)] = e.type == Event::Type::PadDown; });
            break;
        case Event::Type::PadStick: {
            Vec2 v{std::clamp(e.pos.x, -1.0f, 1.0f), std::clamp(e.pos.y, -1.0f, 1.0f)};
            Key k = StickKey(v, stickKey_);
            if (k != Key::Count && k != stickKey_) device_ = Device::Gamepad;
            Update([&] {
                stick_ = v;
                stickKey_ = k;
            });
            break;
        }
    }
}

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
        // quickly (Right, then Down) act one after the other rather than as a chord; a pad's
        // buttons and stick press keys too. What follows waits for the next frame.
        bool pointer = e.type == Event::Type::PointerDown || e.type == Event::Type::PointerUp ||
                       e.type == Event::Type::PointerMove;
        bool press = e.type == Event::Type::KeyDown || e.type == Event::Type::PadDown || e.type == Event::Type::PadStick;
        if ((pointer && pressChanged) || (press && keyPressed)) {
            queue_.assign(events.begin() + long(i), events.end());
            break;
        }
        if (e.type == Event::Type::PointerDown || e.type == Event::Type::PointerUp) pressChanged = true;
        if (press) keyPressed = true;
        observers().Invoke(e);
        Apply(e);
    }
}

void Input::Reset() {
    down_ = up_ = held_ = false;
    pos_ = {};
    std::fill(std::begin(keyDown_), std::end(keyDown_), false);
    std::fill(std::begin(keyUp_), std::end(keyUp_), false);
    std::fill(std::begin(keyHeld_), std::end(keyHeld_), false);
    std::fill(std::begin(padHeld_), std::end(padHeld_), false);
    stick_ = {};
    stickKey_ = Key::Count;
    std::copy(std::begin(kStandardLayout), std::end(kStandardLayout), std::begin(binding_));
    device_ = Device::None;
    queue_.clear();
}

}  // namespace eng
