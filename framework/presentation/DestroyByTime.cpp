/*
 * A countdown in game time that, on reaching zero, places the effect, tells the listeners and then
 * removes the object, in that order.
 */
#include "framework/presentation/DestroyByTime.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "framework/presentation/ObjectPool.h"

namespace Corvane::Components {

// The timer is not copied: the copy stays idle until OnEnable or Start calls Init.
std::unique_ptr<eng::Component> DestroyByTime::Clone() const {
    auto copy = std::make_unique<DestroyByTime>();
    copy->lifetime = lifetime;
    copy->isRecycle = isRecycle;
    copy->destroyEffect = destroyEffect;
    return copy;
}

void DestroyByTime::Update() {
    // Zero or less means idle, which covers both a lifetime of 0 and a countdown that has already
    // fired.
    if (timer <= 0) return;
    timer -= eng::Time::deltaTime();
    if (timer > 0) return;
    eng::GameObject* obj = gameObject();
    if (eng::GameObject* effect = destroyEffect.get())
        ObjectPool::Shared()->Take(effect, obj->transform().position(), obj->parent());
    DestroyEvent.Invoke(obj);
    if (isRecycle)
        ObjectPool::Shared()->Return(obj);
    else
        eng::GameObject::Destroy(obj);
}

}  // namespace Corvane::Components
