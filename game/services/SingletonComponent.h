#pragma once
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

// The one instance of a scene component, found once and cached. Screens, sounds and the
// global hooks are reached this way instead of through scene references.
template <class T>
class SingletonComponent : public eng::Component {
public:
    static T* instance() {
        if (T* cached = Cache().get()) return cached;
        if (T* found = eng::World::FindObjectOfType<T>(true)) {
            Cache() = found;
            return found;
        }
        eng::Log::Info(std::string("[SingletonComponent] Returning null instance for component of type ") +
                       typeid(T).name() + ".");
        return nullptr;
    }

private:
    static eng::Ref<T>& Cache() {
        static eng::Ref<T> r;
        return r;
    }
};
