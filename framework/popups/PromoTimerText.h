#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "framework/popups/Popup.h"
#include "framework/popups/PromoConfig.h"

namespace eng {
class UIText;
}

namespace Corvane::Promo {

// Shows how long a promotion's active period still runs, once a second of real time.
class PromoTimerText : public eng::Component {
public:
    std::string promoID;

    // prefix + whole hours (not padded, may pass 24) + ":mm:ss"; "" when nothing remains.
    static std::string Format(const std::string& prefix, int64_t remainingSeconds);
    void Init(const std::string& initialPromoID);

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "PromoTimerText"; }

private:
    void Refresh();
    std::string prefix_;
    eng::Ref<eng::UIText> label_;
    double untilNext_ = 0;
};

// A sale offer: a promotion popup with a timer of its active period.
class SalePopup : public Popups::Popup, public IPromo {
public:
    eng::Ref<PromoTimerText> SaleTimer;

    void InitPromo(const PromoConfig& initialPromoConfig) override { promoConfig_ = initialPromoConfig; }
    bool CanBeShowed() override { return true; }
    void Show(const Popups::PopupParams& optionalParams) override;
    const char* TypeName() const override { return "SalePopup"; }

private:
    PromoConfig promoConfig_;
};

}  // namespace Corvane::Promo
