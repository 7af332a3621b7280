#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

// Orthographic camera looking down -z; `orthographicSize` is half the visible height in world units.
class Camera : public Component {
public:
    ENG_COMPONENT_KIND(Camera)
    float orthographicSize = 5.0f;
    Color background{0.1f, 0.1f, 0.12f, 1};

    void Awake() override;
    void OnDestroy() override;
    static Camera* main();

    // Screen pixels have their origin at the top-left corner, y down.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
    float PixelsPerUnit() const;
    const char* TypeName() const override { return "Camera"; }
};

}  // namespace eng
