/*
 * Fills the page on popups and promotions with three cards: the popup stack with a live readout, a
 * sale, and a rewarded offer. The openers carry a popup ID and a parameter for ButtonOpenPopup,
 * while the sale button asks the PromoManager itself to check a placement. The page holds no popup
 * state of its own: the readout asks the PopupManager each frame, and the banner and its timer are
 * tied to the sale by its promotion ID.
 */
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/PopupButtons.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PromoBannerButton.h"
#include "framework/popups/PromoManager.h"
#include "framework/popups/PromoTimerText.h"
#include "scenes/DemoParts.h"
#include "scenes/FrameworkPopups.h"
#include "scenes/Ui.h"

// The framework's popup stack and promotions: popups opened and closed by buttons, a sale with
// the time its promotion has left, a rewarded offer.
namespace scenes::demo {
namespace {
using eng::Color;
using eng::GameObject;

// The popup stack as it stands, bottom first.
class StackReadout : public eng::Component {
public:
    eng::Ref<eng::UIText> label;
    // Asks for the service and the stack anew each frame, so no popup has to report its opening or
    // closing. With the IDs A and B, bottom first, the line reads "open now: A > B"; an empty
    // stack gives "open now: none".
    void Update() override {
        auto* popups = Corvane::ServiceLocator::Get<Corvane::Popups::PopupManager>(true);
        std::string text = popups ? "open now: " : "no popup service (start the showcase with marrowfen --scene Demo)";
        if (popups) {
            auto ids = popups->StackIDs();
            if (ids.empty()) text += "none";
            for (size_t i = 0; i < ids.size(); ++i) text += (i ? " > " : "") + ids[i];
        }
        if (auto* l = label.get()) l->text = text;
    }
    const char* TypeName() const override { return "StackReadout"; }
};

// Passes no click handler: the added ButtonOpenPopup does the opening from the three fields set
// here. The anchor moves to the parent's bottom middle, so a positive y in `pos` goes up from the
// card's lower edge.
eng::Button* Opener(GameObject* parent, const std::string& name, const std::string& label, eng::Vec2 pos,
                    const std::string& popupId, const std::string& parameter) {
    eng::Button* b = DemoButton(parent, name, label, pos, {440, 100});
    auto* rt = b->gameObject()->GetComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    auto* open = b->gameObject()->AddComponent<Corvane::Popups::ButtonOpenPopup>();
    open->PopupID = popupId;
    open->PopupShowType = Corvane::Popups::PopupShow::STACK;
    open->CustomParameter = parameter;
    return b;
}

}  // namespace

void BuildPopupsPage(const Page& page) {
    auto* stack = Card(page.ui, "StackCard", {0, -20}, {960, 400}, "The popup stack");
    Caption(stack, "About", "Open a popup, stack another over it; closing the top\none brings back the one beneath.",
            {0, -135}, {900, 110}, 34, kMuted, {0.5f, 1});
    Opener(stack, "BtnOpenShowcasePopup", "OPEN A POPUP", {0, 75}, framework_popups::kShowcaseNote, "the page");
    auto* readout = Caption(stack, "Readout", "", {0, -220}, {900, 50}, 30, kInk, {0.5f, 1});
    readout->gameObject()->AddComponent<StackReadout>()->label = readout;

    // Cards are spaced by hand: 400 high from -20 ends at -420, and this one starts 30 lower. A
    // change to one height means moving the cards below it.
    auto* sale = Card(page.ui, "SaleCard", {0, -450}, {960, 400}, "A sale promotion");
    Caption(sale, "About", "The promo manager shows its sale at the placement\nShowcase; the banner counts down its active hour.",
            {0, -135}, {900, 110}, 34, kMuted, {0.5f, 1});
    // The manager is looked up at the click, not when the page is built, and without one the click
    // does nothing. Stage 1 is the fallback when no CurrentStage is stored.
    eng::Button* show = DemoButton(sale, "BtnShowSale", "SHOW THE SALE", {-220, 75}, {440, 100}, [] {
        auto* promos = Corvane::ServiceLocator::Get<Corvane::Promo::PromoManager>();
        if (promos) promos->CheckPromoPlacement(framework_popups::kShowcasePlacement, eng::Prefs::GetInt("CurrentStage", 1));
    });
    auto* srt = show->gameObject()->GetComponent<eng::RectTransform>();
    srt->anchorMin = srt->anchorMax = {0.5f, 0};
    // The promotion's banner, with the time left of its active period once it started.
    auto* tile = ui::Node("SaleBanner", sale, {230, 75}, {420, 110}, {0.5f, 0});
    ui::Image(tile, eng::Shapes::RoundedRect("demo-sale", 210, 55, 16, Color::Rgb(0xE05A2A)));
    Caption(tile, "Name", "SALE", {0, 22}, {400, 50}, 38, kInk)->bold = true;
    auto* timerText = Caption(tile, "Timer", "", {0, -24}, {400, 44}, 30, Color::Rgb(0xFFF3DC));
    auto* timer = timerText->gameObject()->AddComponent<Corvane::Promo::PromoTimerText>();
    timer->promoID = framework_popups::kShowcaseSale;
    // Banner and timer must carry the same promotion ID, or the tile would count down another
    // sale's time.
    auto* banner = tile->AddComponent<Corvane::Promo::PromoBannerButton>();
    banner->promoID = framework_popups::kShowcaseSale;
    banner->promoTimer = timer;

    auto* offer = Card(page.ui, "OfferCard", {0, -880}, {960, 330}, "A rewarded-ad offer");
    Caption(offer, "About", "A popup of the stack, opened with its placement:\nit shows what the ad pays.", {0, -135},
            {900, 110}, 34, kMuted, {0.5f, 1});
    Opener(offer, "BtnOpenRewardOffer", "OPEN THE OFFER", {0, 70}, framework_popups::kRewardOffer,
           framework_popups::kShowcasePlacement);
}

}  // namespace scenes::demo
