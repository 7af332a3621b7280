#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/scene/Cloneable.h"

namespace eng {

class GameObject;

// Plays named states: each state is a scripted curve over time applied to the object.
class Animator : public Cloneable<Animator> {
public:
    ENG_COMPONENT_KIND(Animator)
    struct State {
        float duration = 0.5f;
        bool loop = false;
        std::function<void(GameObject&, float t)> apply;  // t in [0, 1]
    };
    void AddState(const std::string& name, State s) { states_[name] = std::move(s); }
    bool HasState(const std::string& name) const { return states_.count(name) > 0; }
    // Starts a state from its beginning; an unknown state is remembered but animates nothing.
    void Play(const std::string& name);
    const std::string& current() const { return current_; }
    int playCount() const { return plays_; }
    void Update() override;
    const char* TypeName() const override { return "Animator"; }

private:
    std::map<std::string, State> states_;
    std::string current_;
    float time_ = 0;
    int plays_ = 0;
};

}  // namespace eng
