/*
 * Keeps one current state and its elapsed time, and turns that time into the fraction handed to
 * the state's apply function.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace eng {

void Animator::Play(const std::string& name) {
    current_ = name;
    time_ = 0;
    ++plays_;
    auto it = states_.find(name);
    if (it != states_.end() && it->second.apply && gameObject()) it->second.apply(*gameObject(), 0);
}

void Animator::Update() {
    auto it = states_.find(current_);
    if (it == states_.end() || !it->second.apply) return;
    const State& s = it->second;
    time_ += Time::deltaTime();
    float t = s.duration > 0 ? time_ / s.duration : 1;
    // At 0.75 s in a 0.5 s state, looping wraps 1.5 to 0.5.
    if (s.loop) t = t - std::floor(t);
    else if (t > 1) t = 1;
    s.apply(*gameObject(), t);
}

}  // namespace eng
