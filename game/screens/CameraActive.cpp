/*
 * Chooses the camera's size from a table by the view's width over height, on waking and whenever
 * the window differs from the size last fitted.
 */
#include "game/screens/CameraActive.h"

#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"

float CameraActive::SizeForAspect(float a) {
    struct Row {
        float upTo;
        float size;
    };
    // Hand-tuned per device family; the sizes do not grow with the ratio.
    static constexpr Row kRows[] = {
        {0.35f, 14.5f}, {0.38f, 12.2f}, {0.40f, 11.7f}, {0.43f, 11.1f}, {0.45f, 10.5f},
        {0.465f, 9.9f}, {0.475f, 9.7f}, {0.5f, 9.4f},   {0.56f, 9.5f},  {0.625f, 9.6f},
    };
    // The first limit not below the ratio wins, so the rows must stay in rising order. A 9:16 view
    // is 0.5625, just past 0.56, and gets 9.6.
    for (const Row& r : kRows)
        if (a <= r.upTo) return r.size;
    return 9.3f;
}

void CameraActive::Awake() {
    if (!camera_obj) camera_obj = gameObject()->GetComponent<eng::Camera>();
    Fit();
}

void CameraActive::LateUpdate() {
    if (eng::Screen::width() != fittedWidth_ || eng::Screen::height() != fittedHeight_) Fit();
}

void CameraActive::Fit() {
    eng::Camera* camera = camera_obj.get();
    eng::Rect view = camera ? camera->Viewport() : eng::Rect{};
    // Leaving before the window size is recorded lets LateUpdate try again, and a view without
    // height is never divided by.
    if (!camera || view.h <= 0) return;
    camera->orthographicSize = SizeForAspect(view.w / view.h);
    fittedWidth_ = eng::Screen::width();
    fittedHeight_ = eng::Screen::height();
}
