/*
 * Passes the configured scene and fade choice to the handler found at call time; without one,
 * nothing happens.
 */
#include "framework/core/SceneLoadingComponent.h"

#include "framework/core/ISceneLoadingHandler.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane {

void SceneLoadingComponent::LoadScene() {
    if (auto* handler = ServiceLocator::Get<ISceneLoadingHandler>()) handler->LoadScene(sceneLoading, fade);
}

}  // namespace Corvane
