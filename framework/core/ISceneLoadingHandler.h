#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/SceneManager.h"

namespace Corvane {

// Switches scenes behind an optional fading overlay. Subscribing returns a token; dropping
// the token unsubscribes.
class ISceneLoadingHandler {
public:
    virtual ~ISceneLoadingHandler() = default;
    virtual eng::Event<>& LoadBeginEvent() = 0;
    virtual eng::Event<>& LoadCompletedEvent() = 0;
    virtual void LoadScene(const std::string& sceneName, bool fadeOverlay = true) = 0;
    virtual void OnSceneChanged(const eng::Scene& previosScene, const eng::Scene& newScene) = 0;
};

}  // namespace Corvane
