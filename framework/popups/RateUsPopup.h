#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "framework/popups/Popup.h"
#include "framework/popups/PromoConfig.h"

namespace eng {
class GameObject;
class UIImage;
class UIText;
class Animator;
}  // namespace eng

namespace Corvane::Popups {

// How the player left the rate-us prompt: a rating (RATE or WRITE), a no (the page for one to
// three stars closed without writing) or later (closed before any of those).
enum class RateUsAnswer { Rated, No, Later };

// Asks for a star rating and branches on it. Pages: 0 choose stars, 1 confirm, 2 the final page
// for 4 or 5 stars, 3 the final page for 1 to 3 stars. With FastFlow a star goes straight to
// the final page, where the rating may still be changed. A rating completes its promotion; an
// app update resets that promotion's completions so that it may ask again.
class RateUsPopup : public Popup, public Promo::IPromo {
public:
    static constexpr const char* LAST_VERSION = "rateuslastversion";
    static constexpr const char* RATED_IOS_KEY = "iosappwasrated";

    bool ResetPromoEveryVersion = true;
    std::vector<eng::Ref<eng::GameObject>> Steps;
    std::vector<eng::Ref<eng::UIImage>> Stars;
    eng::Color ChoisedStarColor{1, 0.8f, 0.2f, 1};
    eng::Color NotChoisedStarColor{0.75f, 0.75f, 0.75f, 1};
    eng::Ref<eng::UIText> ReviewText;
    std::vector<std::string> ReviewTexts;
    eng::Ref<eng::Animator> TutorialAnimator;
    bool FastFlow = false;

    // Every answer of every rate-us prompt, for a game that asks for ratings in more places.
    static eng::Event<RateUsAnswer>& Answered();
    // Asked before the prompt is shown (the game may know the player answered it elsewhere, or
    // asked to be left alone for a while); unset, it may always show.
    static std::function<bool()>& MayAsk();

    void InitPromo(const Promo::PromoConfig& initialPromoConfig) override;
    bool CanBeShowed() override { return !MayAsk() || MayAsk()(); }
    void Show(const PopupParams& optionalParams) override;
    void Close() override;

    void StarChoised(int star);
    void ShowStep(int step);
    void FinalStep();
    void Rated();

    int stars() const { return _stars; }
    int step() const { return _step; }
    const std::optional<Promo::PromoConfig>& config() const { return promoConfig; }

    void Start() override;
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "RateUsPopup"; }

private:
    void UpdateView();

    int _stars = 0;
    int _step = 0;
    bool _rated = false;
    std::optional<Promo::PromoConfig> promoConfig;
};

}  // namespace Corvane::Popups
