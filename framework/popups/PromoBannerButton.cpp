/*
 * Copies the promotion out of the manager once, on Start; config_ stays empty when the ID, the
 * manager or the promotion is missing.
 */
#include "framework/popups/PromoBannerButton.h"

#include "framework/core/ServiceLocator.h"
#include "framework/popups/PromoManager.h"

namespace Corvane::Promo {

void PromoBannerButton::Start() {
    if (promoID.empty()) return;
    auto* promos = ServiceLocator::Get<PromoManager>();
    if (const PromoConfig* c = promos ? promos->GetPromoConfigByID(promoID) : nullptr) config_ = *c;
}

}  // namespace Corvane::Promo
