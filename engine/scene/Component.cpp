/*
 * Ties a component's enabled flag to its OnEnable and OnDisable calls, and passes routine and
 * delayed-call requests to Routines under the component's own id. That id is the owner key, so
 * disabling or destroying the component can end its routines without a list of handles. GameObject
 * and World run the same hooks, and all of them go through enabledCalled_ to keep OnEnable and
 * OnDisable paired.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WorldState.h"

namespace eng {
namespace {
WorldState& W() { return WorldState::Get(); }
}  // namespace

// The pass flags are copied because Clone bypasses AddComponent, where they are worked out. The
// owner, the list slots and the lifecycle flags keep their defaults, so a copy is unattached until
// Attach takes it.
Component::Component(const Component& o)
    : Object(o), enabled_(o.enabled_), hasUpdate_(o.hasUpdate_), hasLateUpdate_(o.hasLateUpdate_) {}

Component::~Component() {
    Routines::StopOwner(id());
    Routines::CancelInvokes(id());
}

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyRequested_;
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // StartPending returns at once unless this is set, so a component that waited in the start
    // queue while disabled would stay there.
    if (e) W().startDirty = true;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (e && !enabledCalled_) {
        // Set before the call, so an OnEnable that disables its own component still gets the
        // matching OnDisable.
        enabledCalled_ = true;
        OnEnable();
    } else if (!e && enabledCalled_) {
        enabledCalled_ = false;
        Routines::StopOwner(id());
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine r) { return StartRoutine(std::string(), std::move(r)); }
RoutineHandle Component::StartRoutine(std::string name, Routine r) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Routine '" + name + "' not started: its component is inactive");
        return {};
    }
    return Routines::Start(std::move(r), id(), std::move(name));
}
void Component::StopRoutine(const std::string& name) { Routines::StopNamed(id(), name); }
void Component::StopRoutine(RoutineHandle h) { Routines::Stop(h); }
void Component::StopAllRoutines() { Routines::StopOwner(id()); }
bool Component::IsRoutineRunning(const std::string& name) const { return Routines::IsRunning(id(), name); }
void Component::Invoke(std::string name, float delay, std::function<void()> fn, bool unscaled) {
    Routines::Invoke(id(), std::move(name), delay, std::move(fn), unscaled);
}
void Component::CancelInvoke(const std::string& name) { Routines::CancelInvoke(id(), name); }
void Component::CancelInvoke() { Routines::CancelInvokes(id()); }
bool Component::IsInvoking(const std::string& name) const { return Routines::IsInvoking(id(), name); }

}  // namespace eng
