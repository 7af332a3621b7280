/*
 * Counts down a promotion's active period in a label and passes the chosen promotion from a sale
 * popup to that label. SalePopup::Show takes the config from its parameters and hands the ID to
 * the timer's Init. From then on Update redraws about once a second, reading the end date from
 * PromoManager each time rather than keeping its own.
 */
#include "framework/popups/PromoTimerText.h"

#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/PromoManager.h"

namespace Corvane::Promo {

std::string PromoTimerText::Format(const std::string& prefix, int64_t remaining) {
    if (remaining <= 0) return "";
    char tail[16];
    // 93784 seconds give 26 hours, 3 minutes and 4 seconds, printed as 26:03:04.
    std::snprintf(tail, sizeof tail, ":%02d:%02d", int(remaining / 60 % 60), int(remaining % 60));
    return prefix + std::to_string(remaining / 3600) + tail;
}

void PromoTimerText::Init(const std::string& initialPromoID) {
    promoID = initialPromoID;
    prefix_ = promoID.empty() ? "" : "Ends in: ";
    untilNext_ = 0;
    Refresh();
}

void PromoTimerText::Start() {
    // An Init before this point had no label to write to; promoID was kept, so it is repeated
    // here.
    label_ = gameObject()->GetComponent<eng::UIText>();
    Init(promoID);
}

void PromoTimerText::Update() {
    untilNext_ -= eng::Time::unscaledDeltaTime();  // runs on while a popup freezes game time
    if (untilNext_ <= 0) Refresh();
}

void PromoTimerText::Refresh() {
    untilNext_ = 1;
    eng::UIText* label = label_.get();
    auto* promos = ServiceLocator::Get<PromoManager>(true);
    const PromoConfig* config = promos ? promos->GetPromoConfigByID(promoID) : nullptr;
    if (!label) return;
    label->text = config ? Format(prefix_, promos->GetPromoEndDate(*config) - eng::Clock::LocalNow()) : "";
}

void SalePopup::Show(const Popups::PopupParams& optionalParams) {
    Popup::Show(optionalParams);
    // Without a PromoConfig in front, the popup keeps the config from InitPromo and the timer its
    // promotion.
    const PromoConfig* config =
        optionalParams.empty() ? nullptr : std::any_cast<PromoConfig>(&optionalParams.front());
    if (config) promoConfig_ = *config;
    if (auto* timer = SaleTimer.get(); timer && config) timer->Init(config->PromoID);
}

}  // namespace Corvane::Promo
