#include "scenes/Scenes.h"

namespace scenes {

void RegisterStartScene() {}

}  // namespace scenes
