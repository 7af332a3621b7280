#pragma once
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"

namespace eng {
class GameObject;
}

namespace Corvane::Components {

// Turns its object at a steady speed. Objects turn in the screen plane only, so `zspeed` is the
// one that shows; the other two are kept for scenes that set them.
class Rotator : public eng::Cloneable<Rotator> {
public:
    float xspeed = 0, yspeed = 0, zspeed = 0;  // degrees per second
    bool unscaledTime = false;
    void Update() override;
    const char* TypeName() const override { return "Rotator"; }
};

// Follows a target: part of the way each frame (`lerpTime` > 0, on the axes chosen), or onto it
// exactly, all axes, with no lerp time. Here `unscaledTime` picks game time, the reverse of
// Rotator, as scenes made for it expect.
class FollowTarget : public eng::Cloneable<FollowTarget> {
public:
    eng::Ref<eng::GameObject> target;
    float lerpTime = 0;
    bool unscaledTime = false;
    bool FollowX = true, FollowY = true, FollowZ = true;
    eng::Vec3 _destinationPosition{};
    void Update() override;
    const char* TypeName() const override { return "FollowTarget"; }
};

// Sits on `targetPosition` and turns after `targetRotation`, but only once it is more than
// `angleSnap` degrees off, so it trails by up to that angle instead of jittering. Objects turn in
// the screen plane, so that is the axis compared.
class FollowRotationToTarget : public eng::Cloneable<FollowRotationToTarget> {
public:
    eng::Ref<eng::GameObject> targetPosition;
    eng::Ref<eng::GameObject> targetRotation;
    float angleSnap = 30;
    float speed = 5;

    static float ShortestAngle(float from, float to);  // -180..180 degrees
    void Update() override;
    const char* TypeName() const override { return "FollowRotationToTarget"; }
};

// Shows (or, with `deactivate`, hides) `TargetObject` after `activateOnTime` seconds of game time.
class ActiveTargetByTime : public eng::Cloneable<ActiveTargetByTime> {
public:
    eng::Ref<eng::GameObject> TargetObject;
    float activateOnTime = 0;
    bool deactivate = false;
    void Start() override;
    const char* TypeName() const override { return "ActiveTargetByTime"; }
};

// Removes its object once it is more than `distance` from the main camera, checked every
// `checkInterval` seconds of real time, never within `checkInterval` of being enabled (an object
// taken out of the pool again gets the same grace period).
class DestroyByCameraDistance : public eng::Component {
public:
    float distance = 100;
    float checkInterval = 5;
    bool isRecycle = false;
    eng::Event<eng::GameObject*> DestroyEvent;
    float startTimer = 0;

    void OnEnable() override;
    void Update() override;
    std::unique_ptr<eng::Component> Clone() const override;
    const char* TypeName() const override { return "DestroyByCameraDistance"; }

private:
    eng::Routine Check();
    bool farAway_ = false;  // found by the routine, acted on outside it
};

}  // namespace Corvane::Components
