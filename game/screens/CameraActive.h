#pragma once
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

// Fits the orthographic camera to the shape of its view (the play area when the camera has a
// design size, else the window) so the 8-column board fills phones of different shapes. It
// fits when created and again whenever the window's size changes: desktop windows resize.
class CameraActive : public eng::Component {
public:
    CameraActive() = default;
    explicit CameraActive(eng::Camera* camera) : camera_obj(camera) {}

    eng::Ref<eng::Camera> camera_obj;  // defaults to the camera on the same object

    // Orthographic size for aspect ratio width / height.
    static float SizeForAspect(float aspect);

    void Awake() override;
    void LateUpdate() override;
    const char* TypeName() const override { return "CameraActive"; }

private:
    void Fit();
    int fittedWidth_ = -1, fittedHeight_ = -1;
};
