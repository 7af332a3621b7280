#pragma once
#include <optional>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "framework/ads/IAdsPlatform.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Ads {

class IAdsManager;

// Keeps its panel clear of the banner and, on tall screens, of the unsafe edges: its anchors
// follow the banner area whenever it changes.
class AdsShifter : public eng::Component {
public:
    struct Anchors {
        eng::Vec2 min, max;  // fractions of the screen, y from the bottom
    };
    // The panel's anchors for a screen of w x h pixels with its safe area and banner offsets.
    static Anchors Compute(float w, float h, eng::Rect safe, const std::optional<BannerOffsets>& offsets);

    void OnEnable() override;
    void OnDisable() override;
    void UpdateRect();
    const char* TypeName() const override { return "AdsShifter"; }

private:
    ServiceRef<IAdsManager> adsManager;
    eng::Subscription rectChanged_;
};

}  // namespace Corvane::Ads
