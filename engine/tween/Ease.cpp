/*
 * Turns a progress value into an eased one, either by a fixed formula chosen by an enum or by a
 * curve through keys. Both paths answer the ends first and compute only what lies between them.
 * The curve finds the segment around t and blends its two keys with slopes taken from their
 * neighbours, which relies on the keys being in ascending order of time.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace eng {

float Evaluate(Ease ease, float t) {
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    // InExpo at 0 would give 2^-10, about 0.001, and OutExpo at 1 about 0.999, so the exact ends
    // are returned before any formula runs.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        // The Back eases leave the range 0 to 1: InBack at 0.5 gives about -0.088, a short move
        // backwards first.
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    return t;
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return t;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    for (size_t i = 0; i + 1 < keys_.size(); ++i) {
        const Key &a = keys_[i], &b = keys_[i + 1];
        // The segment that gets past this line has a.time < t <= b.time, because smaller times
        // were handled before.
        if (t > b.time) continue;
        float span = b.time - a.time;
        if (span <= 0) return b.value;
        float u = (t - a.time) / span;
        auto slope = [&](size_t j) {
            if (j == 0 || j + 1 >= keys_.size()) return 0.0f;  // flat ends ease in and out
            return (keys_[j + 1].value - keys_[j - 1].value) / (keys_[j + 1].time - keys_[j - 1].time);
        };
        // Slopes are per unit of time but the blend runs over u, hence the factor span. With flat
        // ends, keys (0, 0) and (1, 1) give 0.156 at t = 0.25.
        float m0 = slope(i) * span, m1 = slope(i + 1) * span;
        float u2 = u * u, u3 = u2 * u;
        return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value +
               (u3 - u2) * m1;
    }
    return keys_.back().value;
}

}  // namespace eng
