/*
 * Converts between screen pixels and world units around the camera's position, and keeps track of
 * one main camera. Both conversions use the same viewport centre and scale, so they undo each
 * other in x and y.
 */
#include "engine/render/Camera.h"

#include "engine/platform/Platform.h"
#include "engine/render/PlayArea.h"
#include "engine/scene/GameObject.h"

namespace eng {
namespace {
Ref<Camera>& Main() {
    static Ref<Camera> m;
    return m;
}
}  // namespace

void Camera::Awake() {
    // The first camera to wake stays main; later ones do not replace it.
    if (!Main()) Main() = this;
}
void Camera::OnDestroy() {
    if (Main().get() == this) Main().reset();
}
Camera* Camera::main() {
    // Searches again when none is recorded, as after the main camera was destroyed; the result can
    // still be null.
    if (!Main()) {
        if (auto* c = World::FindObjectOfType<Camera>()) Main() = c;
    }
    return Main().get();
}

Rect Camera::Viewport() const { return PlayAreaOnScreen(designSize); }

float Camera::PixelsPerUnit() const {
    // A viewport 800 pixels high at size 5 gives 80 pixels per unit. A size of 0 or less counts as
    // 1.
    return Viewport().h / (2.0f * (orthographicSize > 0 ? orthographicSize : 1));
}

Vec3 Camera::ScreenToWorldPoint(Vec2 s) const {
    float ppu = PixelsPerUnit();
    Rect v = Viewport();
    Vec3 c = transform().position();
    // Screen y grows downwards, so it is subtracted: at 80 pixels per unit, 160 pixels below the
    // centre is 2 units under the camera.
    return {c.x + (s.x - (v.x + v.w * 0.5f)) / ppu, c.y - (s.y - (v.y + v.h * 0.5f)) / ppu, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
    float ppu = PixelsPerUnit();
    Rect v = Viewport();
    Vec3 c = transform().position();
    return {v.x + v.w * 0.5f + (w.x - c.x) * ppu, v.y + v.h * 0.5f - (w.y - c.y) * ppu};
}

}  // namespace eng
