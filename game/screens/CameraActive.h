#pragma once
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

// Fits the orthographic camera to the screen's aspect ratio once, when created, so the
// 8-column board fills phones of different shapes.
class CameraActive : public eng::Component {
public:
    CameraActive() = default;
    explicit CameraActive(eng::Camera* camera) : camera_obj(camera) {}

    eng::Ref<eng::Camera> camera_obj;  // defaults to the camera on the same object

    // Orthographic size for aspect ratio width / height.
    static float SizeForAspect(float aspect);

    void Awake() override;
    const char* TypeName() const override { return "CameraActive"; }
};
