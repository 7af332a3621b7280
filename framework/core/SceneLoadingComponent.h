#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace Corvane {

// Asks the scene loading service for a configured scene; LoadScene is meant for
// scene-wired actions (a button, the loader's final actions).
class SceneLoadingComponent : public eng::Component {
public:
    std::string sceneLoading;
    bool fade = true;

    void LoadScene();
    const char* TypeName() const override { return "SceneLoadingComponent"; }
};

}  // namespace Corvane
