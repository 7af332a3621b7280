#pragma once
#include "engine/scene/Component.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane {

// Registers a component under the one service interface it implements (the template
// parameter), as soon as the binder is created, and unbinds it when destroyed. The component
// is given as its concrete type, so a component that does not implement I does not compile.
template <class I>
class ServiceInterfaceBinder : public eng::Component {
public:
    template <class C>
        requires std::is_base_of_v<I, C> && std::is_base_of_v<eng::Component, C>
    explicit ServiceInterfaceBinder(C* component) : BindedComponent(component), service_(component) {}

    eng::Ref<eng::Component> BindedComponent;

    void Awake() override {
        if (BindedComponent.get()) {
            ServiceLocator::Bind<I>(service_);
            bound_ = true;
        }
    }
    void OnDestroy() override {
        if (bound_) ServiceLocator::Unbind<I>(service_);
        bound_ = false;
    }
    const char* TypeName() const override { return "ServiceInterfaceBinder"; }

private:
    I* service_;
    bool bound_ = false;
};

}  // namespace Corvane
