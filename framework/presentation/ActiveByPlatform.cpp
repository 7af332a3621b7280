/*
 * Start works out once whether the object is to be hidden, and Update hides it again whenever
 * something else has activated it.
 */
#include "framework/presentation/ActiveByPlatform.h"

#include <algorithm>

#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"

namespace Corvane::Components {

void ActiveByPlatform::Start() {
    const std::string& running = eng::Platform::device().platform;
    bool listed = std::find(platforms.begin(), platforms.end(), running) != platforms.end();
    // Listed with the switch off, or unlisted with it on, hides the object; an empty list
    // therefore hides it everywhere or nowhere.
    deactivated = listed != activateOnThisPlatforms;
    Update();  // hidden from the first frame on
}

void ActiveByPlatform::Update() {
    if (deactivated && gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void Deactivator::Start() { gameObject()->SetActive(!deactiveOnStart); }

void Deactivator::Update() {
    if (deactiveOnUpdate && gameObject()->activeSelf()) gameObject()->SetActive(false);
}

}  // namespace Corvane::Components
