#pragma once
#include <vector>

namespace eng {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
};

// Robert Penner's easing equations over t in [0, 1]; every ease maps 0 to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

// A designer's curve: keys of (time, value), evaluated piecewise with smooth (cubic Hermite)
// segments whose tangents are the neighbouring slopes.
class Curve {
public:
    struct Key {
        float time, value;
    };
    Curve() = default;
    Curve(std::vector<Key> keys) : keys_(std::move(keys)) {}
    float Evaluate(float t) const;
    bool empty() const { return keys_.empty(); }
    static Curve EaseInOut() { return Curve({{0, 0}, {1, 1}}); }

private:
    std::vector<Key> keys_;
};

}  // namespace eng
