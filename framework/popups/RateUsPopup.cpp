/*
 * Runs the star rating prompt: a chosen star is stored, painted and then decides which page
 * follows, and the outcome goes to listeners of an event that all prompts share. A star press
 * moves on through ShowStep, which either shows the confirm page or, with FastFlow, lets FinalStep
 * pick the last one. Rated stores the app version, and InitPromo compares it at a later showing to
 * decide on a reset. Close relies on the step and flag left by the others to tell a refusal from a
 * postponement.
 */
#include "framework/popups/RateUsPopup.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/fields/Fields.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/analytics/AnalyticsEvents.h"
#include "framework/analytics/IAnalyticsManager.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/PromoManager.h"

namespace Corvane::Popups {

namespace {
void Report(Analytics::AnalyticsEvents e, int value) {
    if (auto* analytics = ServiceLocator::Get<Analytics::IAnalyticsManager>(true))
        analytics->CustomEvent(std::string(Analytics::Name(e)), value, nullptr);
}

std::optional<Promo::PromoConfig> ConfigFrom(const PopupParams& params) {
    if (params.empty()) return std::nullopt;
    if (auto* c = std::any_cast<Promo::PromoConfig>(&params.front())) return *c;
    return std::nullopt;
}
}  // namespace

eng::Event<RateUsAnswer>& RateUsPopup::Answered() {
    // Built on the first call, so a game can subscribe before any prompt exists.
    static eng::Event<RateUsAnswer> answered;
    return answered;
}

std::function<bool()>& RateUsPopup::MayAsk() {
    static std::function<bool()> mayAsk;
    return mayAsk;
}

void RateUsPopup::Close() {
    // Rated() has sent its own answer by then, so closing after it sends nothing more. Leaving
    // page 2 unrated counts as Later, even with five stars chosen.
    if (_isShowing && !_rated) Answered().Invoke(_step == 3 ? RateUsAnswer::No : RateUsAnswer::Later);
    Popup::Close();
}

void RateUsPopup::DeclareFields(eng::FieldList& f) {
    Popup::DeclareFields(f);
    f.Add("ResetPromoEveryVersion", &ResetPromoEveryVersion);
    f.Add("FastFlow", &FastFlow);
}

void RateUsPopup::InitPromo(const Promo::PromoConfig& initialPromoConfig) {
    promoConfig = initialPromoConfig;
    // Only Rated() writes this key here, so before a first rating there is no version to compare
    // and the completions stay.
    if (!ResetPromoEveryVersion || !eng::Prefs::HasKey(LAST_VERSION)) return;
    if (eng::Prefs::GetString(LAST_VERSION) == eng::Platform::device().version) return;
    if (auto* promos = ServiceLocator::Get<Promo::PromoManager>(true))
        promos->ResetCompleteCounterByID(initialPromoConfig.PromoID);
}

void RateUsPopup::Show(const PopupParams& optionalParams) {
    Popup::Show(optionalParams);
    // Parameters that don't start with a PromoConfig clear the one InitPromo stored, and Rated()
    // then completes no promotion; empty parameters keep it.
    if (!optionalParams.empty()) promoConfig = ConfigFrom(optionalParams);
}

void RateUsPopup::Start() { Report(Analytics::AnalyticsEvents::pl_rateus_show, 0); }

void RateUsPopup::StarChoised(int star) {
    // Without FastFlow the stars are locked once a final page is up.
    if (!FastFlow && _step > 1) return;
    _stars = star;
    if (auto* anim = TutorialAnimator.get()) {
        // The hint stops where it starts once the player has chosen.
        anim->Play(anim->current());
        anim->setEnabled(false);
    }
    UpdateView();
    ShowStep(1);
}

void RateUsPopup::ShowStep(int step) {
    // FinalStep() calls back with 2 or 3, so this branch is not entered again.
    if (step == 1 && FastFlow) {
        FinalStep();
        return;
    }
    if (step == 1 && _step > 1) return;
    _step = step;
    for (size_t i = 0; i < Steps.size(); ++i)
        if (auto* page = Steps[i].get()) page->SetActive(int(i) == step);
}

// Three stars lead to page 3, four to page 2.
void RateUsPopup::FinalStep() { ShowStep(_stars < 4 ? 3 : 2); }

void RateUsPopup::Rated() {
    if (promoConfig)
        if (auto* promos = ServiceLocator::Get<Promo::PromoManager>(true)) promos->CompletePromo(*promoConfig);
    eng::Prefs::SetString(LAST_VERSION, eng::Platform::device().version);
    Report(Analytics::AnalyticsEvents::pl_rateus_completed, _stars);
    if (!_rated) {
        _rated = true;
        Answered().Invoke(RateUsAnswer::Rated);
    }
}

void RateUsPopup::UpdateView() {
    for (size_t i = 0; i < Stars.size(); ++i)
        if (auto* star = Stars[i].get()) star->color = int(i) < _stars ? ChoisedStarColor : NotChoisedStarColor;
    // Texts are indexed from one star: four stars need at least four entries and take
    // ReviewTexts[3], otherwise the old text stays.
    if (auto* text = ReviewText.get(); text && _stars > 0 && int(ReviewTexts.size()) >= _stars)
        text->text = ReviewTexts[size_t(_stars - 1)];
}

}  // namespace Corvane::Popups
