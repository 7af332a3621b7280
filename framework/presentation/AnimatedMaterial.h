#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class UIImage;
}

namespace Corvane::Components {

// Drives one property of its image's look with time: the value is the time since the game
// started (real time with UnscaledTime, else game time) x AnimationSpeed. Our images have no
// shader material; the properties are those of the image itself, applied to its own copy of the
// look taken when the component starts, so other images keep theirs:
//   "_Hue"   the tint's hue turned by the value's fraction of a full turn
//   "_Fill"  the fill amount: the value's fraction (a sweep that starts again)
//   "_Alpha" the tint's opacity pulsing between 0 and its own, once per unit of the value
// Any other name is refused with one warning and animates nothing.
class AnimatedMaterial : public eng::Component {
public:
    std::string MaterialProperty;
    eng::Ref<eng::UIImage> targetImage;
    float AnimationSpeed = 1.0f;
    bool UnscaledTime = false;

    // The image's tint with its hue turned by `turns` of a full circle (the fraction counts).
    static eng::Color TurnHue(eng::Color c, float turns);

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "AnimatedMaterial"; }

private:
    enum class Property { None, Hue, Fill, Alpha };
    Property property_ = Property::None;
    eng::Color baseColor_{};  // the image's own look, taken at start
    bool copied_ = false;
};

}  // namespace Corvane::Components
