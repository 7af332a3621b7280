#pragma once
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "framework/popups/PromoConfig.h"

namespace Corvane::Promo {

class PromoTimerText;

// A banner of a promotion on the main screen or in the shop (their resources are listed by the
// promo manager): it finds its promotion on its first frame and does nothing more; the scene
// puts what it shows and what a tap does around it, and its timer is a PromoTimerText.
class PromoBannerButton : public eng::Component {
public:
    std::string promoID;
    eng::Ref<PromoTimerText> promoTimer;

    // The promotion found on the first frame, if the promo manager knows it.
    const std::optional<PromoConfig>& config() const { return config_; }

    void Start() override;
    const char* TypeName() const override { return "PromoBannerButton"; }

private:
    std::optional<PromoConfig> config_;
};

}  // namespace Corvane::Promo
