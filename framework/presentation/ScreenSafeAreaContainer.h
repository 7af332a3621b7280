#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Corvane::UIGeneric {

// Anchors its panel to the screen's safe area once, when created (notches, rounded corners).
// The panel lays out inside the play area (or the window, with fillWindow), so the anchors are
// the part of that rectangle the safe area covers: a safe area wider than the play area, as in
// a landscape window, leaves the panel filling the play area.
class ScreenSafeAreaContainer : public eng::Component {
public:
    eng::Rect _lastSafeArea{};

    void Awake() override;
    const char* TypeName() const override { return "ScreenSafeAreaContainer"; }
};

}  // namespace Corvane::UIGeneric

namespace Corvane::Utils {
// Sets the engine's target frame rate when it starts (inside the editor only with `inEditor`).
class TargetFrameRate : public eng::Component {
public:
    int targetFrameRate = 60;
    bool inEditor = false;
    void Start() override;
    const char* TypeName() const override { return "TargetFrameRate"; }
};
}  // namespace Corvane::Utils
