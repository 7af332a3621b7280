/*
 * Puts the demo, play and start scenes on the engine's list.
 */
#include "scenes/Scenes.h"

namespace scenes {

void RegisterAll() {
    RegisterDemoScene();
    RegisterPlayScene();
    RegisterStartScene();
}

}  // namespace scenes
