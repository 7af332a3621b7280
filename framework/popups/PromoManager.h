#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/core/ISaveable.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/PromoConfig.h"

namespace Corvane::Saves {
class SaveManager;
}
namespace Corvane::Popups {
class PopupManager;
}

namespace Corvane::Promo {

// Decides which promotions show at a named moment of the game (a placement) and shows them one
// after another, each once the popup stack is empty again. Keeps the install date, the start
// of each promotion's active period and its completions in the save record "promo". Created
// after the save manager and the popup manager; dates come from the engine clock (local time).
class PromoManager : public eng::Component, public Saves::ISaveable {
public:
    static constexpr const char* SAVE_KEY = "PromoManagerData";

    std::string ShowAdsPromoID = "interstitial";  // this promotion shows an interstitial instead
    // How that promotion shows its interstitial at a placement, wired by the scene (the ads sit
    // above the popups); unset, the promotion shows nothing.
    std::function<void(const std::string& placement)> showInterstitial;
    int MaxPromoShowCount = 3;                    // per placement check
    std::vector<PromoConfig> PromoConfigs;

    void CheckPromoPlacement(const std::string& placement, int gameLevel);
    void ShowPromo(const PromoConfig& config);
    void ShowPromo(const std::string& promoID);
    void CompletePromo(const PromoConfig& config);
    void ResetCompleteCounterByID(const std::string& promoID);
    bool CanBeShowed(const PromoConfig& config, int gameLevel);
    const PromoConfig* GetPromoConfigByID(const std::string& promoID) const;
    // Local time at which the active period ends; now when it has none.
    int64_t GetPromoEndDate(const PromoConfig& config);
    std::vector<const PromoConfig*> GetAllPromoMainBanners() const;
    std::vector<const PromoConfig*> GetAllPromoShopBanners() const;

    // IDs of the promotions shown in this run, in the order they were first shown.
    std::vector<std::string> ShowedInThisSession() const;
    const PromoSaveVO& record() const { return _promoSaveVO; }
    int CompleteCount(const std::string& promoID) const;  // 0 when none is recorded

    std::string SaveId() const override { return "promo"; }
    Saves::SaveRecord Save() override;
    // The record as its JSON text, before escaping; and back (false: not a promo record).
    static std::string ToJson(const PromoSaveVO& record);
    static bool FromJson(std::string_view text, PromoSaveVO& out);

    void Start() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "PromoManager"; }

private:
    void Load();
    void ResetExpiredCounters();
    void CustomInitPromoTemplates();
    void NextPromo();
    CounterVO* Counter(const std::string& id);
    DateVO* Date(std::vector<DateVO>& list, const std::string& id);
    std::optional<int64_t> StoredDate(std::vector<DateVO>& list, const std::string& id);
    void SetDate(std::vector<DateVO>& list, const std::string& id, int64_t localTime);
    void Changed();
    void Report(std::string_view eventKey, const std::string& id);

    ServiceRef<Popups::PopupManager> _popupManager;
    ServiceRef<Saves::SaveManager> _saveManager;
    std::vector<PromoConfig> _showedInThisSession;
    std::vector<PromoConfig> _promosShowQueue;  // ascending priority
    PromoSaveVO _promoSaveVO;
    int _promoShowCount = 0;
    std::string _promoShowPlacement;
    eng::Subscription allClosed_;
};

}  // namespace Corvane::Promo
