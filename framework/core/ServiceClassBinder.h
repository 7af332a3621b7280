#pragma once
#include "engine/scene/Component.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane {

// Registers a component of its object under the component's own class, as soon as the binder
// is created (before any component of the object runs Start), and unbinds it when destroyed.
template <class T>
class ServiceClassBinder : public eng::Component {
    static_assert(std::is_base_of_v<eng::Component, T>, "a class binder binds a component");

public:
    explicit ServiceClassBinder(T* component) : BindedComponent(component) {}

    eng::Ref<T> BindedComponent;

    void Awake() override {
        if (T* c = BindedComponent.get()) {
            ServiceLocator::Bind<T>(c);
            bound_ = c;
        }
    }
    void OnDestroy() override {
        if (bound_) ServiceLocator::Unbind<T>(bound_);
        bound_ = nullptr;
    }
    const char* TypeName() const override { return "ServiceClassBinder"; }

private:
    T* bound_ = nullptr;
};

}  // namespace Corvane
