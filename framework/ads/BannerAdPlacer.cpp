/*
 * Swaps its own banner in on enable and puts the previous one back on disable or destroy.
 */
#include "framework/ads/BannerAdPlacer.h"

#include "framework/ads/IAdsManager.h"

namespace Corvane::Ads {

void BannerAdPlacer::OnEnable() {
    _hided = false;
    _adsManager = ServiceLocator::GetRef<IAdsManager>();
    IAdsManager* ads = _adsManager.get();
    if (!ads) return;
    if (ads->IsBannerShowed()) {
        _rememberedBannerAdsPlace = ads->GetCurrentBannerAdsPlace();
        _rememberedBanner = true;
        ads->HideBanners();
    }
    ads->ShowBanner(AdPlacementID);
}

void BannerAdPlacer::Restore() {
    // Disable and destroy both end here; without this guard the second call would hide the banner
    // the first had just restored.
    if (_hided) return;
    _hided = true;
    IAdsManager* ads = _adsManager.get();
    if (!ads) return;
    ads->HideBanners();
    if (_rememberedBanner) {
        ads->ShowBanner(_rememberedBannerAdsPlace);
        _rememberedBanner = false;
        _rememberedBannerAdsPlace.clear();
    }
}

}  // namespace Corvane::Ads
