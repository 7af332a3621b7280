#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/core/ServiceLocator.h"

namespace eng {
class UIText;
}

namespace Corvane::Currency {

class CurrencyManager;

// Shows one balance in the text label of its object and keeps it current.
class CurrencyCountText : public eng::Component {
public:
    std::string currencyType = "coins";

    void Start() override;
    void OnDestroy() override { sub_.Reset(); }
    const char* TypeName() const override { return "CurrencyCountText"; }

private:
    void Refresh();
    eng::Ref<eng::UIText> text_;
    ServiceRef<CurrencyManager> manager_;
    eng::Subscription sub_;
};

}  // namespace Corvane::Currency
