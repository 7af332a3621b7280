/*
 * Each frame the main camera's orthographic size moves part of the way towards a target derived
 * from the shape of its viewport. Start looks the camera up once, and without one Update does
 * nothing.
 */
#include "framework/presentation/GameCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "framework/presentation/ScreenUtility.h"

namespace Corvane::Tarnwick {

// Orientation does not matter, only the two sides. With base 5 and ratio 0.56, 1080 by 2400 gives
// a factor of 0.45 / 0.56 = 0.804, then 6.22, rounded up to 6.3.
float GameCamera::TargetSize(float width, float height, float base, float baseRatio) {
    float shorter = std::min(width, height), longer = std::max(width, height);
    if (!(shorter > 0) || !(baseRatio > 0)) return 0;
    float factor = (shorter / longer) / baseRatio;
    // A hair under the rounding step first, so 1.0000001 from float noise stays 1.0.
    return std::ceil(base / factor * 10 - 1e-4f) / 10;
}

void GameCamera::Start() { mainCamera = eng::Camera::main(); }

void GameCamera::Update() {
    eng::Camera* cam = mainCamera.get();
    if (!cam) return;
    eng::Rect view = cam->Viewport();
    screenWidth = view.w;
    screenHeight = view.h;
    baseScale = Utils::ScreenUtility::IsTablet() ? CameraTabletBaseScale : CameraBaseScale;
    float shorter = std::min(view.w, view.h), longer = std::max(view.w, view.h);
    if (!(shorter > 0) || !(CameraBaseRatio > 0)) return;
    cameraScreenFactor = (shorter / longer) / CameraBaseRatio;
    cameraOrthographicSize = TargetSize(view.w, view.h, baseScale, CameraBaseRatio);
    // The frame time is the share of the gap closed, so 0.02 s closes 2% of it; the clamp stops a
    // frame longer than a second from overshooting.
    float t = std::clamp(eng::Time::deltaTime(), 0.0f, 1.0f);
    cam->orthographicSize = eng::Lerp(cam->orthographicSize, cameraOrthographicSize, t);
}

}  // namespace Corvane::Tarnwick
