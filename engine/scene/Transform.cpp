/*
 * Works out world position, rotation and scale on demand by recursing up through the parents, with
 * nothing cached that a change would have to refresh. The setters go the other way and store a
 * local value relative to the current parent.
 */
#include "engine/scene/Transform.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace eng {

namespace {
// Positive angles turn x towards y: (1, 0) by 90 degrees gives (0, 1).
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kPi / 180.0f, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 s = lossyScale();
    Vec3 scaled{local.x * s.x, local.y * s.y, local.z * s.z};
    return position() + Rotate(scaled, rotation());
}

// Undoes TransformPoint in reverse order: move, rotate back, then divide by scale. An axis with
// zero scale has no inverse and yields 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 d = Rotate(world - position(), -rotation());
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

Vec3 Transform::position() const {
    GameObject* p = owner_->parent();
    return p ? p->transform().TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    GameObject* p = owner_->parent();
    localPosition_ = p ? p->transform().InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    GameObject* p = owner_->parent();
    return p ? p->transform().rotation() + localRotation_ : localRotation_;
}

void Transform::setRotation(float worldDegrees) {
    GameObject* p = owner_->parent();
    localRotation_ = p ? worldDegrees - p->transform().rotation() : worldDegrees;
}

// Multiplies axis by axis, so rotation plays no part: 2 on the parent and 3 here give 6.
Vec3 Transform::lossyScale() const {
    GameObject* p = owner_->parent();
    if (!p) return localScale_;
    Vec3 ps = p->transform().lossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

}  // namespace eng
