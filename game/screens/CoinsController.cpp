#include "game/screens/CoinsController.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/fields/Fields.h"
#include "framework/ads/IAdsManager.h"
#include "framework/economy/CurrencyManager.h"
#include "game/screens/UIPop.h"

using Corvane::ServiceLocator;
using Corvane::Ads::IAdsManager;
using Corvane::Currency::CurrencyManager;

namespace {
// A currency manager without "coins" is no place for them: the game keeps its own count.
CurrencyManager* Usable(CurrencyManager* m) { return m && m->IsCurrencyTypeConfigured(CoinsController::kCurrency) ? m : nullptr; }
}  // namespace

int CoinsController::Balance() const {
    CurrencyManager* m = _currencyManager ? Currencies() : Usable(ServiceLocator::Get<CurrencyManager>(true));
    return m ? m->GetCurrency(kCurrency) : (progress ? progress->get().coins : 0);
}

CurrencyManager* CoinsController::Currencies() const { return Usable(_currencyManager.get()); }

IAdsManager* CoinsController::Ads() {
    if (adsAllowed && !adsAllowed()) return nullptr;
    if (!_adsManager) _adsManager = ServiceLocator::GetRef<IAdsManager>(true);
    return _adsManager.get();
}

void CoinsController::Start() {
    const int stored = progress ? progress->get().coins : 0;
    _currencyManager = ServiceLocator::GetRef<CurrencyManager>(true);
    if (CurrencyManager* m = Currencies()) {
        eng::Ref<CoinsController> self(this);
        balance_ = m->BalanceChangedEvent.Subscribe([self](std::string currency, int balance) {
            if (self) self->OnBalanceChanged(currency, balance);
        });
        // "CurrentCoins" mirrors the balance, so the two agree; where they do not, one file was
        // lost or damaged, or coins reached only the save file: the higher count is the player's
        // (coins are only ever earned), and neither file may take it away.
        int balance = std::max(stored, m->GetCurrency(kCurrency));
        m->SetCurrencyBalance(kCurrency, balance, "startGame", "", "");
        if (balance != stored) StoreCoins(balance);
    } else {
        if (!_currencyManager) eng::Log::Warning("_currencyManager == null");
        else eng::Log::Warning("CoinsController: the currency manager has no \"coins\"; coins stay in CurrentCoins");
        SetCoinsText(stored);
    }
    _adsManager = ServiceLocator::GetRef<IAdsManager>(true);
}

void CoinsController::OnDestroy() { balance_.Reset(); }

void CoinsController::Update() {
    if (!offerOpen_) return;
    // Closed some other way (the back key, a new game): its buttons are gone, and so is the offer.
    if (auto* p = popups.get(); p && !p->IsOpen(Popup::LevelUp)) {
        offerOpen_ = false;
        return;
    }
    ShowRewardedState();
}

// The ad bonus is offered only while an ad can be shown; otherwise it is dimmed and off.
void CoinsController::ShowRewardedState() {
    auto* b = rewardedButton.get();
    if (!b) return;
    bool ready = RewardedReady();
    b->interactable = ready;
    if (auto* g = b->gameObject()->GetComponent<eng::AlphaGroup>()) g->alpha = ready ? 1.0f : 0.45f;
}

int CoinsController::RewardedAmount() const {
    return int(std::clamp<int64_t>(int64_t(rewardCoefficient) * levelUpReward, 0, INT32_MAX));
}

bool CoinsController::RewardedReady() {
    IAdsManager* ads = Ads();
    return ads && ads->IsAnyRewardedReady(kPlacement);
}

void CoinsController::OnBalanceChanged(const std::string& currency, int balance) {
    if (currency != kCurrency) return;
    SetCoinsText(balance);
    // Coins the framework pays (an ad's own reward) are kept in the mirror as well.
    if (balance >= 0 && progress && balance != progress->get().coins) StoreCoins(balance);
}

void CoinsController::StoreCoins(int balance) {
    if (progress) progress->Change([balance](Progress& p) { p.coins = balance; });
}

void CoinsController::SetCoinsText(int coins) {
    if (auto* t = coinsText.get()) t->text = std::to_string(coins);
}

void CoinsController::OpenOffer(int level) {
    offerOpen_ = true;
    if (auto* t = levelText.get()) t->text = std::to_string(level);
    if (auto* t = plainText.get()) t->text = "+" + std::to_string(std::max(levelUpReward, 0));
    if (auto* t = rewardedText.get()) t->text = "+" + std::to_string(RewardedAmount());
    ShowRewardedState();
}

void CoinsController::CloseOffer() {
    offerOpen_ = false;
    if (auto* p = popups.get()) p->ClosePopup(Popup::LevelUp);
}

void CoinsController::ShowInterstitial() {
    IAdsManager* ads = Ads();
    if (!ads) {
        eng::Log::Info("NO ADS AVAILABLE");
        return;
    }
    if (ads->IsAnyInterstitialReady(kPlacement, false)) ads->ShowInterstitial(kPlacement);
}

void CoinsController::Pay(int amount) {
    if (amount <= 0) return;  // settings from outside may say anything
    if (CurrencyManager* m = Currencies()) {
        m->AddCurrency(kCurrency, amount, "LevelUp", "", "");
        int balance = m->GetCurrency(kCurrency);
        if (balance < 0) return;  // an unknown currency answers -1: that is no balance to store
        StoreCoins(balance);
    } else {
        int balance = eng::AddSaturated(progress ? progress->get().coins : 0, amount);
        StoreCoins(balance);
        SetCoinsText(balance);
    }
    paid(amount);
}

// Each button answers an open offer only: a second tap, or a tap while the popup closes,
// pays nothing.
void CoinsController::NextLevelCloseButtonLi() {
    if (!offerOpen_ || !Allowed()) return;
    ShowInterstitial();
    CloseOffer();
}

void CoinsController::GetBonusButtonLi() {
    if (!offerOpen_ || !Allowed()) return;
    ShowInterstitial();
    CloseOffer();
    Pay(levelUpReward);
}

void CoinsController::GetRewardedBonusButtonLi() {
    if (!offerOpen_ || !Allowed()) return;
    IAdsManager* ads = Ads();
    if (!ads) eng::Log::Info("NO _adsManager AVAILABLE");
    bool ready = ads && ads->IsAnyRewardedReady(kPlacement);
    CloseOffer();
    if (!ready) return;
    // The ad's answer pays once, whenever it comes; a repeated answer finds the ticket spent.
    int ticket = liveTicket_ = ++nextTicket_;
    eng::Ref<CoinsController> self(this);
    ads->ShowRewarded(
        kPlacement, "",
        [self, ticket] {
            if (!self || self->liveTicket_ != ticket) return;
            self->liveTicket_ = 0;
            self->Pay(self->RewardedAmount());
        },
        nullptr);
}

void CoinsController::DeclareFields(eng::FieldList& f) {
    f.Add("rewardCoefficient", &rewardCoefficient);
    f.Add("levelUpReward", &levelUpReward);
}
