#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class Camera;
}

namespace Corvane::Tarnwick {

// Sizes the main camera for phones and tablets: the narrower the view for its height, the
// larger the orthographic size, approached smoothly. The view's shape is that of the camera's
// viewport: the play area when the camera has a design size (so a wide window, which shows the
// play area with bands beside it, does not change the size), else the whole window.
class GameCamera : public eng::Component {
public:
    float CameraBaseScale = 1.0f;
    float CameraTabletBaseScale = 1.0f;
    float CameraBaseRatio = 0.56f;
    float FieldBaseWidth = 6.0f;
    float baseScale = 1, fieldScale = 1, cameraScreenFactor = 1, cameraOrthographicSize = 1;
    float screenWidth = 0, screenHeight = 0;
    eng::Ref<eng::Camera> mainCamera;

    // ⌈baseScale ÷ ((short side ÷ long side) ÷ baseRatio) × 10⌉ ÷ 10; 0 for an empty view.
    static float TargetSize(float width, float height, float baseScale, float baseRatio);

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "GameCamera"; }
};

}  // namespace Corvane::Tarnwick
