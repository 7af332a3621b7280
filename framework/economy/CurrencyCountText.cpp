/*
 * Writes one currency's balance into a label at start and again whenever the manager announces a
 * change of that currency.
 */
#include "framework/economy/CurrencyCountText.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/economy/CurrencyManager.h"

namespace Corvane::Currency {

void CurrencyCountText::Start() {
    text_ = gameObject()->GetComponent<eng::UIText>();
    manager_ = ServiceLocator::GetRef<CurrencyManager>();
    CurrencyManager* manager = manager_.get();
    if (!manager) return;
    sub_ = manager->BalanceChangedEvent.Subscribe([this](const std::string& currency, int) {
        if (currency == currencyType) Refresh();
    });
    // The event reports only later changes, so the balance loaded before this point is shown here.
    Refresh();
}

void CurrencyCountText::Refresh() {
    CurrencyManager* manager = manager_.get();
    eng::UIText* text = text_.get();
    if (manager && text) text->text = std::to_string(manager->GetCurrency(currencyType));
}

}  // namespace Corvane::Currency
