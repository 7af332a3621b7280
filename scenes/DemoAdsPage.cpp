#include <string>

#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/ads/AdsShifter.h"
#include "framework/ads/AdsSpinner.h"
#include "framework/ads/BannerAdPlacer.h"
#include "framework/ads/IAdsManager.h"
#include "framework/ads/RewardAdButton.h"
#include "framework/core/ServiceLocator.h"
#include "framework/economy/CurrencyCountText.h"
#include "framework/presentation/AnimatedMaterial.h"
#include "scenes/DemoParts.h"
#include "scenes/Ui.h"

// The ads interface: a rewarded button that pays through the ads manager, the spinner while the
// ad starts, a banner placement while the page is open and the page kept clear of it.
namespace scenes::demo {
namespace {
using Corvane::Ads::BANNER_POS;
using eng::Color;
using eng::GameObject;

constexpr const char* kPlacement = "Showcase";  // a rewarded and a banner placement of the ads manager

Corvane::Ads::IAdsManager* Ads() { return Corvane::ServiceLocator::Get<Corvane::Ads::IAdsManager>(true); }

// Where the banner is, drawn as the stand-in network does not draw one: a strip of the height
// the ads manager reports at the edge it reports, named after the placement showing.
class BannerStandIn : public eng::Component {
public:
    eng::Ref<eng::RectTransform> rect;
    eng::Ref<eng::UIText> label;
    eng::Ref<GameObject> strip;

    void Update() override {
        Corvane::Ads::IAdsManager* ads = Ads();
        auto offsets = ads ? ads->GetBannerOffsets() : std::nullopt;
        int top = offsets && offsets->count(BANNER_POS::TOP) ? offsets->at(BANNER_POS::TOP) : 0;
        int bottom = offsets && offsets->count(BANNER_POS::BOTTOM) ? offsets->at(BANNER_POS::BOTTOM) : 0;
        float h = float(std::max(1, eng::Screen::height()));
        GameObject* s = strip.get();
        eng::RectTransform* r = rect.get();
        if (!s || !r) return;
        s->SetActive(top > 0 || bottom > 0);
        if (top > 0) {
            r->anchorMin = {0, 1 - float(top) / h};
            r->anchorMax = {1, 1};
        } else {
            r->anchorMin = {0, 0};
            r->anchorMax = {1, float(bottom) / h};
        }
        if (auto* l = label.get()) l->text = "BANNER \xC2\xB7 " + (ads ? ads->GetCurrentBannerAdsPlace() : std::string());
    }
    const char* TypeName() const override { return "BannerStandIn"; }
};

// The rewarded ads shown so far and the banner's placement, read from the ads manager.
class AdsReadout : public eng::Component {
public:
    eng::Ref<eng::UIText> label;
    void Update() override {
        Corvane::Ads::IAdsManager* ads = Ads();
        if (auto* l = label.get())
            l->text = ads ? "rewarded ads watched: " + std::to_string(ads->counts().rewardedShown) + "   banner: " +
                                (ads->IsBannerShowed() ? ads->GetCurrentBannerAdsPlace() : std::string("none"))
                          : "no ads service (start the showcase with marrowfen --scene Demo)";
    }
    const char* TypeName() const override { return "AdsReadout"; }
};

void BuildBanner(const Page& page) {
    // Shows the showcase's banner while the page is open, and the one before it afterwards.
    auto* placer = GameObject::Create("BannerAdPlacer", page.ui);
    placer->SetActive(false);
    placer->AddComponent<Corvane::Ads::BannerAdPlacer>()->AdPlacementID = kPlacement;
    placer->SetActive(true);

    auto* strip = ui::WindowFill("BannerArea", page.ui);
    ui::Image(strip, eng::Shapes::Solid("demo-banner", {1, 1, 1, 1}), Color::Rgb(0xE0A020, 0.9f));
    auto* label = ui::Text(ui::Stretch("Label", strip), "", 34, Color::Rgb(0x10142A));
    auto* stand = page.ui->AddComponent<BannerStandIn>();
    stand->rect = strip->GetComponent<eng::RectTransform>();
    stand->label = label;
    stand->strip = strip;
}

}  // namespace

void BuildAdsPage(const Page& page) {
    BuildBanner(page);

    // The page's content keeps clear of the banner (and of unsafe edges on tall screens).
    auto* panel = GameObject::Create("ShiftedPanel", page.ui);
    panel->SetActive(false);
    auto* prt = panel->AddComponent<eng::RectTransform>();
    prt->FillWindow();
    panel->AddComponent<Corvane::Ads::AdsShifter>();
    panel->SetActive(true);

    auto* reward = Card(panel, "RewardCard", {0, -300}, {960, 420}, "A rewarded ad");
    Caption(reward, "About", "The button shows only while an ad can play.\nWatched to the end, the ads manager pays 5 coins.",
            {0, -135}, {900, 110}, 34, kMuted, {0.5f, 1});
    auto* button = DemoButton(reward, "BtnWatchShowcaseAd", "WATCH AN AD", {-150, 80}, {440, 110}, nullptr,
                              Color::Rgb(0xE0A020));
    auto* rt = button->gameObject()->GetComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    GameObject* bo = button->gameObject();
    bo->SetActive(false);
    auto* rewarded = bo->AddComponent<Corvane::Ads::RewardAdButton>();
    rewarded->AdPlacementID = kPlacement;
    auto* badge = ui::Node("Reward", bo, {170, 45}, {110, 56});
    ui::Image(badge, eng::Shapes::RoundedRect("demo-badge", 55, 28, 12, Color::Rgb(0xFFF3DC)));
    rewarded->RewardText = ui::Text(ui::Stretch("Text", badge), "", 34, Color::Rgb(0x6B3E16));
    bo->SetActive(true);

    static const eng::SpritePtr coin = eng::Shapes::Circle("coin", 48, Color::Rgb(0xFFC83A), Color::Rgb(0xB07A10), 4);
    ui::Image(ui::Node("Coin", reward, {170, 80}, {70, 70}, {0.5f, 0}), coin);
    auto* count = ui::Text(ui::Node("Coins", reward, {290, 80}, {160, 80}, {0.5f, 0}), "", 56, kInk);
    count->align = eng::TextAlign::Left;
    count->gameObject()->AddComponent<Corvane::Currency::CurrencyCountText>()->currencyType = "coins";

    auto* banner = Card(panel, "BannerCard", {0, -750}, {960, 330}, "A banner, and the page kept clear of it");
    Caption(banner, "About",
            "While this page is open the placement Showcase shows\na smart banner at the top; this page moves down out\n"
            "of its way. Leaving brings back the banner before it.",
            {0, -165}, {900, 170}, 32, kMuted, {0.5f, 1});

    auto* readout = Caption(panel, "Readout", "", {0, -1110}, {960, 50}, 32, kMuted, {0.5f, 1});
    readout->gameObject()->AddComponent<AdsReadout>()->label = readout;

    // Covers everything from the start of the rewarded ad until it has ended, however it ends.
    auto* blocker = ui::WindowFill("AdsSpinner", page.ui);
    ui::Image(blocker, eng::Shapes::Solid("demo-dim", {0, 0, 0, 1}), {0, 0, 0, 0.75f}, true);
    Caption(blocker, "Text", "Starting the ad\xE2\x80\xA6", {0, 60}, {800, 80}, 52, kInk);
    auto* sweep = ui::Node("Sweep", blocker, {0, -40}, {500, 24});
    auto* sweepImage = ui::Image(sweep, eng::Shapes::RoundedRect("demo-sweep", 250, 12, 6, {1, 1, 1, 1}), kAccent);
    auto* animated = sweep->AddComponent<Corvane::Components::AnimatedMaterial>();
    animated->targetImage = sweepImage;
    animated->MaterialProperty = "_Fill";
    animated->AnimationSpeed = 1.5f;
    animated->UnscaledTime = true;  // the game stands still behind an ad
    auto* spinner = page.ui->AddComponent<Corvane::Ads::AdsSpinner>();
    spinner->SpinnerHideObject = blocker;
}

}  // namespace scenes::demo
