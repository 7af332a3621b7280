#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/core/ISaveable.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Analytics {
class IAnalyticsManager;
}
namespace Corvane::Saves {
class SaveManager;
}

namespace Corvane::Currency {

struct CurrencyConfig {
    std::string ID;  // e.g. "coins"; must not be empty
    int defaultValue = 0;
};

// Balances of the app's currencies, kept in the save document under "Currencies". Created
// after the save manager and the analytics service; configure currencyTypes before its object
// becomes active (the balances are loaded in Awake). Amounts must not be negative; a sum that
// would leave the 32-bit range stops at its limit.
class CurrencyManager : public eng::Component, public Saves::ISaveable {
public:
    static constexpr const char* CURRENCY_VALUES = "currency_values";

    eng::Event<std::string> NotEnoughEvent;
    eng::Event<std::string, int> BalanceChangedEvent;
    eng::Event<std::string, int> BalanceIncreasedEvent;
    eng::Event<std::string, int> BalanceDecreasedEvent;
    std::vector<CurrencyConfig> currencyTypes;

    int GetCurrency(const std::string& currencyType);
    void AddCurrency(const std::string& currencyType, int value, const std::string& reason = "",
                     const std::string& item_id = "", const std::string& placement = "");
    bool RemoveCurrency(const std::string& currencyType, int value, const std::string& reason = "",
                        const std::string& item_id = "", const std::string& placement = "");
    void SetCurrencyBalance(const std::string& currencyType, int value, const std::string& reason = "",
                            const std::string& item_id = "", const std::string& placement = "");
    bool IsCurrencyTypeConfigured(const std::string& currencyType) const;

    std::string SaveId() const override { return "Currencies"; }
    Saves::SaveRecord Save() override;

    void Awake() override { Init(); }
    void OnDestroy() override;
    const char* TypeName() const override { return "CurrencyManager"; }

private:
    void Init();
    void LoadValues();
    int FindIndex(const std::string& currencyType) const;          // last entry with this ID, or -1
    int ResolveIndex(const std::string& currencyType) const;       // usable index or -1, with the error lines
    bool Usable(int index) const;
    void SetBalanceValue(const std::string& currencyType, int value);

    ServiceRef<Analytics::IAnalyticsManager> _analyticsManager;
    ServiceRef<Saves::SaveManager> _saveManager;
    std::vector<int> _currencyValues;
};

}  // namespace Corvane::Currency
