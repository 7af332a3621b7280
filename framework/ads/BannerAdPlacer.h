#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Ads {

class IAdsManager;

// Shows its banner placement exactly while it is enabled; the banner that was showing before
// comes back afterwards.
class BannerAdPlacer : public eng::Component {
public:
    std::string AdPlacementID;

    void OnEnable() override;
    void OnDisable() override { Restore(); }
    void OnDestroy() override { Restore(); }
    const char* TypeName() const override { return "BannerAdPlacer"; }

private:
    void Restore();

    ServiceRef<IAdsManager> _adsManager;
    bool _hided = true;
    bool _rememberedBanner = false;
    std::string _rememberedBannerAdsPlace;
};

}  // namespace Corvane::Ads
