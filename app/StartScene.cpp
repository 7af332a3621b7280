/*
 * Chooses the scene that a run begins with.
 */
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "app/Run.h"
#include "scenes/Scenes.h"

namespace app {

bool LoadStartScene() {
    scenes::RegisterAll();
    // The first registered name decides: if its load fails, false comes back and later names are
    // not tried.
    for (const char* name : {"Start", "Play", "Demo"})
        if (eng::SceneManager::Has(name)) return eng::SceneManager::LoadScene(name);
    eng::Log::Error("No scene to start: none of Start, Play or Demo is registered");
    return false;
}

}  // namespace app
