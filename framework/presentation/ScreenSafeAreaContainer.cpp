/*
 * Awake turns the safe area, given in screen pixels, into anchors that are fractions of a
 * reference rectangle. That rectangle is the whole window or, without fillWindow, the parent
 * canvas's screen rectangle when there is a canvas.
 */
#include "framework/presentation/ScreenSafeAreaContainer.h"

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"

namespace Corvane::UIGeneric {

void ScreenSafeAreaContainer::Awake() {
    auto* panel = gameObject()->GetComponent<eng::RectTransform>();
    if (!panel) return;
    eng::Rect area = eng::Screen::safeArea();
    if (area == _lastSafeArea) return;
    eng::Rect box{0, 0, float(eng::Screen::width()), float(eng::Screen::height())};
    if (!panel->fillWindow)
        if (auto* canvas = gameObject()->GetComponentInParent<eng::Canvas>()) box = canvas->ScreenRect();
    // Written as a negated test so that a NaN size is refused along with zero and negative ones
    // before the divisions below.
    if (!(box.w > 0) || !(box.h > 0)) return;
    // For a box 2000 high at y 0 and a safe area from y 100 to 1960, the lower anchor is (2000 -
    // 1960) / 2000 = 0.02 and the upper one (2000 - 100) / 2000 = 0.95.
    panel->anchorMin = {eng::Clamp01((area.x - box.x) / box.w),
                        eng::Clamp01((box.y + box.h - (area.y + area.h)) / box.h)};  // anchors are y-up
    panel->anchorMax = {eng::Clamp01((area.x + area.w - box.x) / box.w),
                        eng::Clamp01((box.y + box.h - area.y) / box.h)};
    panel->sizeDelta = {0, 0};
    _lastSafeArea = area;
}

}  // namespace Corvane::UIGeneric

namespace Corvane::Utils {
void TargetFrameRate::Start() {
    if (eng::Platform::device().editor && !inEditor) return;
    eng::Time::setTargetFrameRate(targetFrameRate);
}
}  // namespace Corvane::Utils
