/*
 * Computes a panel's anchors from the screen, its safe area and the banner offsets, and applies
 * them on enable and at each RectChanged of the ads service. While that service is not found,
 * OnEnable schedules itself again.
 */
#include "framework/ads/AdsShifter.h"

#include <algorithm>

#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/ads/IAdsManager.h"

namespace Corvane::Ads {

AdsShifter::Anchors AdsShifter::Compute(float w, float h, eng::Rect safe, const std::optional<BannerOffsets>& offsets) {
    // A screen without a size (not up yet) leaves the panel whole: no division by zero.
    float f = 1;
    // From an aspect of 1.8 the panel shrinks to the safe share of the height: 1000 x 2000 with a
    // safe area of 1000 x 1900 gives 1900 / (2 x 1000) = 0.95, so bottom is 0.025 and top 0.975; a
    // 100 pixel bottom banner then lifts bottom to 0.075.
    if (w > 0 && h > 0 && h / w >= 1.8f && safe.w > 0 && safe.h > 0) f = std::clamp(safe.h / ((h / w) * safe.w), 0.0f, 1.0f);
    float bottom = (1 - f) / 2, top = bottom + f;
    if (offsets && h > 0) {
        if (auto it = offsets->find(BANNER_POS::TOP); it != offsets->end()) top -= float(it->second) / h;
        if (auto it = offsets->find(BANNER_POS::BOTTOM); it != offsets->end()) bottom += float(it->second) / h;
    }
    bottom = std::clamp(bottom, 0.0f, 1.0f);
    top = std::clamp(top, 0.0f, 1.0f);
    return {{0, bottom}, {1, top}};
}

void AdsShifter::OnEnable() {
    adsManager = ServiceLocator::GetRef<IAdsManager>(true);
    IAdsManager* ads = adsManager.get();
    if (!ads) {
        // The ads service may come up after the panel: look again in a second.
        Invoke("RetryEnable", 1.0f, [this] { OnEnable(); });
        return;
    }
    rectChanged_ = ads->RectChanged.Subscribe([this] { UpdateRect(); });
    UpdateRect();
}

void AdsShifter::OnDisable() {
    rectChanged_ = {};
    // A retry left pending would subscribe a disabled panel.
    CancelInvoke("RetryEnable");
}

void AdsShifter::UpdateRect() {
    auto* rect = gameObject()->GetComponent<eng::RectTransform>();
    IAdsManager* ads = adsManager.get();
    if (!rect || !ads) return;
    Anchors a = Compute(float(eng::Screen::width()), float(eng::Screen::height()), eng::Screen::safeArea(),
                        ads->GetBannerOffsets());
    rect->anchorMin = a.min;
    rect->anchorMax = a.max;
}

}  // namespace Corvane::Ads
