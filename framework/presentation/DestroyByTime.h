#pragma once
#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class GameObject;
}

namespace Corvane::Components {

// Removes its object after `lifetime` seconds of game time: back to the object pool when
// `isRecycle`, destroyed otherwise; a `destroyEffect` copy from the pool takes its place. A
// lifetime of 0 never removes it. The timer starts again whenever the object is enabled (a
// recycled object taken out of the pool lives its full lifetime again) and on Init().
class DestroyByTime : public eng::Component {
public:
    float lifetime = 0;
    bool isRecycle = false;
    eng::Ref<eng::GameObject> destroyEffect;
    eng::Event<eng::GameObject*> DestroyEvent;
    float timer = 0;

    void Init() { timer = lifetime; }
    // Copies take the settings; their listeners are their own.
    std::unique_ptr<eng::Component> Clone() const override;
    void OnEnable() override { Init(); }
    void Start() override { Init(); }
    void Update() override;
    const char* TypeName() const override { return "DestroyByTime"; }
};

}  // namespace Corvane::Components
