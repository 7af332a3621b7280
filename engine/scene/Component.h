#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace eng {

class GameObject;
class Transform;
class FieldList;

// Behaviour attached to a game object. Lifecycle, in order: Awake (when added to an active
// object, or at its first activation), OnEnable, Start (before its first Update), Update and
// LateUpdate every frame, OnDisable, OnDestroy (at the end of the frame it was destroyed in).
class Component : public Object {
public:
    Component() = default;
    Component(const Component& o);
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Settings that can be written by name (remote configuration, scene data).
    virtual void DeclareFields(FieldList&) {}
    // A copy for Instantiate; components that cannot be copied return null and are left out.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    virtual const char* TypeName() const { return "Component"; }
    // Engine component types carry one bit each, so an object can tell at once that it has
    // none of a type and skip the search (the render and interface passes ask every object).
    virtual uint32_t kind() const { return 0; }

    // Routines belong to this component: disabling or destroying it kills them.
    RoutineHandle StartRoutine(Routine r);
    RoutineHandle StartRoutine(std::string name, Routine r);
    void StopRoutine(const std::string& name);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();
    bool IsRoutineRunning(const std::string& name) const;

    // Delayed calls by name, in game time (or real time when unscaled).
    void Invoke(std::string name, float delay, std::function<void()> fn, bool unscaled = false);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    bool destroyRequested() const { return destroyRequested_; }

private:
    friend class GameObject;
    friend struct World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyRequested_ = false;
    // Types that do not override Update / LateUpdate are left out of those passes.
    bool hasUpdate_ = true, hasLateUpdate_ = true;
    int32_t slot_ = -1, updateSlot_ = -1, lateSlot_ = -1, startSlot_ = -1;  // places in the world's lists
    uint64_t order_ = 0;
};

namespace kinds {
enum : uint32_t {
    Sprite = 1u << 0, Canvas = 1u << 1, Rect = 1u << 2, Group = 1u << 3, Image = 1u << 4, Text = 1u << 5,
    Button = 1u << 6, Slider = 1u << 7, Collider = 1u << 8, Body = 1u << 9, Camera = 1u << 10, Animator = 1u << 11,
    Mesh = 1u << 12,
};
}  // namespace kinds
#define ENG_COMPONENT_KIND(bit)                         \
    static constexpr uint32_t kKind = ::eng::kinds::bit; \
    uint32_t kind() const override { return kKind; }

}  // namespace eng
