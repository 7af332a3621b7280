#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include "engine/input/Input.h"

namespace eng {
class GameObject;
class UIText;
}

namespace Corvane::Debuging {

// "FPS 60.00": the mean of the per-frame rates over each `updateInterval` of real time.
class DebugFPSCounter : public eng::Component {
public:
    eng::Ref<eng::UIText> TextUI;
    float updateInterval = 0.5f;
    float accum = 0, frames = 0, timeleft = 0;

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "DebugFPSCounter"; }
};

// "MB 123": the memory the process holds, once a second of real time.
class DebugMemoryCounter : public eng::Component {
public:
    static constexpr float updateInterval = 1.0f;
    eng::Ref<eng::UIText> TextUI;
    float updateTimer = 0;

    static uint64_t ReservedBytes();  // resident memory; 0 where it cannot be read

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "DebugMemoryCounter"; }
};

// Shows or hides `target` each time `key` is pressed (the read-outs, in development builds).
class ToggleByKey : public eng::Component {
public:
    eng::Key key = eng::Key::F2;
    eng::Ref<eng::GameObject> target;

    void Update() override;
    const char* TypeName() const override { return "ToggleByKey"; }
};

}  // namespace Corvane::Debuging
