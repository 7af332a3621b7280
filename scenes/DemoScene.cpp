#include "scenes/Scenes.h"

namespace scenes {

void RegisterDemoScene() {}

}  // namespace scenes
