#pragma once
#include <memory>

#include "engine/scene/Component.h"

namespace eng {

// Copyable components derive from this to take part in Instantiate.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace eng
