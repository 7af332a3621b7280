#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

// Orthographic camera looking down -z; `orthographicSize` is half the visible height in world units.
// With a design size the view is fitted to the play area (see PlayArea.h): the world keeps its
// place against an interface laid out in that design, whatever the window's shape, and
// `orthographicSize` is half the play area's height. Without one the view spans the window.
class Camera : public Component {
public:
    ENG_COMPONENT_KIND(Camera)
    float orthographicSize = 5.0f;
    Color background{0.1f, 0.1f, 0.12f, 1};  // fills the whole window, play area or not
    Vec2 designSize{0, 0};

    // The screen rectangle the view is fitted to: the play area, or the whole window.
    Rect Viewport() const;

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
