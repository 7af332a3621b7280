#include "scenes/Scenes.h"

namespace scenes {

void RegisterPlayScene() {}

}  // namespace scenes
