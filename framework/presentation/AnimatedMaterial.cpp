/*
 * Animates an image's tint, fill or opacity from the clock. Start keeps the original tint and
 * turns the property name into an enum, and Update then computes the look afresh from the current
 * time each frame, without adding to the previous one.
 */
#include "framework/presentation/AnimatedMaterial.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"

namespace Corvane::Components {

eng::Color AnimatedMaterial::TurnHue(eng::Color c, float turns) {
    // Hue, saturation and value of the tint, the hue moved, back to red, green and blue.
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    float h = 0;
    // A grey has no hue; it keeps 0, and its zero saturation makes any turn leave it unchanged.
    if (d > 0) {
        if (mx == c.r) h = std::fmod((c.g - c.b) / d, 6.0f);
        else if (mx == c.g) h = (c.b - c.r) / d + 2;
        else h = (c.r - c.g) / d + 4;
    }
    // Pure green has h = 2; half a turn gives 2/6 + 0.5 = 0.833, sector 5, which is magenta.
    h = std::fmod(h / 6 + turns - std::floor(turns), 1.0f);
    if (h < 0) h += 1;
    float s = mx > 0 ? d / mx : 0, v = mx;
    float f = h * 6, x = f - std::floor(f);
    float p = v * (1 - s), q = v * (1 - s * x), t = v * (1 - s * (1 - x));
    // Adding 1 to a tiny negative hue can round to exactly 1, so f can reach 6; the modulo brings
    // it back to sector 0.
    switch (int(f) % 6) {
        case 0: return {v, t, p, c.a};
        case 1: return {q, v, p, c.a};
        case 2: return {p, v, t, c.a};
        case 3: return {p, q, v, c.a};
        case 4: return {t, p, v, c.a};
        default: return {v, p, q, c.a};
    }
}

void AnimatedMaterial::Start() {
    eng::UIImage* image = targetImage.get();
    if (!image) return;
    baseColor_ = image->color;
    copied_ = true;
    if (MaterialProperty == "_Hue") property_ = Property::Hue;
    else if (MaterialProperty == "_Fill") property_ = Property::Fill;
    else if (MaterialProperty == "_Alpha") property_ = Property::Alpha;
    else if (!MaterialProperty.empty())
        eng::Log::Warning("AnimatedMaterial: no property " + MaterialProperty + " (there are _Hue, _Fill and _Alpha)");
}

void AnimatedMaterial::Update() {
    eng::UIImage* image = targetImage.get();
    if (!copied_ || !image || property_ == Property::None) return;
    float value = float(UnscaledTime ? eng::Time::unscaledTime() : eng::Time::time()) * AnimationSpeed;
    // With floor a negative speed works too: -0.25 becomes 0.75, so the fill runs backwards.
    float fraction = value - std::floor(value);
    switch (property_) {
        case Property::Hue: image->color = TurnHue(baseColor_, value); break;
        case Property::Fill: image->fillAmount = fraction; break;
        case Property::Alpha:
            // Full opacity at fraction 0, half at 0.25, none at 0.5.
            image->color.a = baseColor_.a * 0.5f * (1 + std::cos(2 * eng::kPi * fraction));
            break;
        case Property::None: break;
    }
}

}  // namespace Corvane::Components
