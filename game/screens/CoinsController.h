#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/core/ServiceLocator.h"
#include "game/progress/PlayerProgress.h"
#include "game/screens/FlowTable.h"

class UIPop;
namespace Corvane::Currency {
class CurrencyManager;
}
namespace Corvane::Ads {
class IAdsManager;
}

// The coin balance on the HUD and the level-up bonus of popup 8. Coins live in one place, the
// currency manager's "coins"; the progress's coins (stored "CurrentCoins") follow every change
// of it. Without a currency manager the game keeps and pays coins in the progress alone.
class CoinsController : public eng::Component {
public:
    static constexpr const char* kCurrency = "coins";
    static constexpr const char* kPlacement = "OnLevelUp";

    eng::Ref<eng::UIText> coinsText;
    eng::Ref<eng::UIText> levelText;              // popup 8's new level number
    eng::Ref<eng::Button> rewardedButton;         // popup 8's ad bonus, disabled while no ad is ready
    eng::Ref<eng::UIText> plainText, rewardedText;  // the two bonuses' amounts
    eng::Ref<UIPop> popups;
    eng::Ref<PlayerProgress> progress;
    // Whether the level-up may offer or show an ad now: not in a game whose score anyone must
    // be able to replay (the daily game), where an ad's timing would make it another game.
    std::function<bool()> adsAllowed;
    int rewardCoefficient = 3;
    int levelUpReward = 1;

    // Coins just paid into the balance (the flying coin follows it).
    eng::Event<int> paid;
    // Asked before a button of the offer acts (the game's flow answers); unset, they all may.
    std::function<bool(Action)> allowed;

    // A level-up offer is open: one of the buttons may pay, once.
    void OpenOffer(int level);
    bool offerOpen() const { return offerOpen_; }

    void NextLevelCloseButtonLi();
    void GetBonusButtonLi();
    void GetRewardedBonusButtonLi();
    void OnBalanceChanged(const std::string& currency, int balance);
    void SetCoinsText(int coins);
    // Whether popup 8 can offer the ad bonus now.
    bool RewardedReady();

    // The balance the player has: the currency manager's coins, else the progress's.
    int Balance() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "CoinsController"; }

private:
    Corvane::Currency::CurrencyManager* Currencies() const;
    Corvane::Ads::IAdsManager* Ads();
    void Pay(int amount);
    void StoreCoins(int balance);
    int RewardedAmount() const;
    void ShowRewardedState();
    void CloseOffer();
    void ShowInterstitial();

    Corvane::ServiceRef<Corvane::Currency::CurrencyManager> _currencyManager;
    Corvane::ServiceRef<Corvane::Ads::IAdsManager> _adsManager;
    bool Allowed() const { return !allowed || allowed(Action::LevelUpButton); }

    eng::Subscription balance_;
    bool offerOpen_ = false;
    int nextTicket_ = 0;
    int liveTicket_ = 0;  // the one rewarded request that may still pay (0: none)
};
