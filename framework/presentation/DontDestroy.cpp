/*
 * Detaches the object from its parent, if any, before asking the engine to keep it.
 */
#include "framework/presentation/DontDestroy.h"

#include "engine/scene/GameObject.h"

namespace Corvane::Components {

void DontDestroy::Start() {
    eng::GameObject* obj = gameObject();
    if (obj->parent()) obj->SetParent(nullptr, true);
    obj->DontDestroyOnLoad();
}

}  // namespace Corvane::Components
