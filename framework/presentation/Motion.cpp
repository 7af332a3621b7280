/*
 * Small behaviours that turn, move, switch or remove an object. The turning and following ones
 * write the transform in Update, each step scaled by frame time unless the follower snaps. Removal
 * by distance is split in two: a routine measures and raises a flag, and Update acts on that flag.
 */
#include "framework/presentation/Motion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "framework/presentation/ObjectPool.h"

namespace Corvane::Components {

void Rotator::Update() {
    float dt = unscaledTime ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
    transform().setLocalRotation(transform().localRotation() + zspeed * dt);
}

void FollowTarget::Update() {
    eng::GameObject* t = target.get();
    if (!t) return;
    eng::Vec3 to = t->transform().position();
    // Leaving here also keeps a zero lerp time out of the division below.
    if (lerpTime <= 0) {
        transform().setPosition(to);
        return;
    }
    eng::Vec3 at = transform().position();
    _destinationPosition = {FollowX ? to.x : at.x, FollowY ? to.y : at.y, FollowZ ? to.z : at.z};
    float dt = unscaledTime ? eng::Time::deltaTime() : eng::Time::unscaledDeltaTime();
    // With a lerp time of 0.1, a 0.02 s frame covers 20% of what is left. The cap makes a frame
    // longer than the lerp time land on the target, not past it.
    transform().setPosition(eng::Lerp(at, _destinationPosition, std::min(1.0f, dt / lerpTime)));
}

// From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is 340, which becomes
// -20.
float FollowRotationToTarget::ShortestAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

void FollowRotationToTarget::Update() {
    if (eng::GameObject* p = targetPosition.get()) transform().setPosition(p->transform().position());
    eng::GameObject* r = targetRotation.get();
    if (!r) return;
    float d = ShortestAngle(transform().localRotation(), r->transform().localRotation());
    // The step shrinks with the gap: 40 degrees off at speed 5 in a 0.02 s frame turns 4 degrees.
    if (std::fabs(d) > angleSnap)
        transform().setLocalRotation(transform().localRotation() + d * speed * eng::Time::deltaTime());
}

void ActiveTargetByTime::Start() {
    Invoke("ActivateTarget", activateOnTime, [this] {
        // The target is looked up when the delay ends, so one that is unset by then is skipped.
        if (eng::GameObject* t = TargetObject.get()) t->SetActive(!deactivate);
    });
}

// Only settings are copied; listeners, timer and flag start fresh.
std::unique_ptr<eng::Component> DestroyByCameraDistance::Clone() const {
    auto copy = std::make_unique<DestroyByCameraDistance>();
    copy->distance = distance;
    copy->checkInterval = checkInterval;
    copy->isRecycle = isRecycle;
    return copy;
}

void DestroyByCameraDistance::OnEnable() {
    startTimer = checkInterval;
    // A result left from an earlier use must not remove an object that has just been enabled
    // again.
    farAway_ = false;
    // Stopping first keeps a repeated enable from leaving two checks running.
    StopRoutine("CheckDistance");
    StartRoutine("CheckDistance", Check());
}

void DestroyByCameraDistance::Update() {
    if (startTimer > 0) startTimer -= eng::Time::unscaledDeltaTime();
    if (!farAway_) return;
    // Here, not in the routine: recycling disables the object, which ends its routines.
    farAway_ = false;
    eng::GameObject* obj = gameObject();
    DestroyEvent.Invoke(obj);
    if (isRecycle)
        ObjectPool::Shared()->Return(obj);
    else
        eng::GameObject::Destroy(obj);
}

eng::Routine DestroyByCameraDistance::Check() {
    for (;;) {
        eng::GameObject* obj = gameObject();
        eng::Camera* cam = eng::Camera::main();
        // Update counts the grace period down, so passes before it ends measure nothing; with no
        // main camera the loop simply tries again later.
        if (obj->activeInHierarchy() && startTimer <= 0 && cam) {
            eng::Vec3 d = obj->transform().position() - cam->transform().position();
            if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > distance) {
                farAway_ = true;
                co_return;
            }
        }
        // The lower bound keeps an interval of 0 from becoming a wait of no time.
        co_await eng::WaitRealtime(std::max(checkInterval, eng::Time::kFixedStep));
    }
}

}  // namespace Corvane::Components
