#pragma once
#include <string>

namespace eng {

// A background load. Progress climbs over a few frames and stops at 0.9 while activation is
// held back; once allowed, the scene is switched at the end of that frame and isDone turns true.
struct AsyncOperation {
    std::string scene;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

}  // namespace eng
