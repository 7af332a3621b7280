/*
 * Builds two cards and leaves them to run by themselves. The balance, the swatches and the readout
 * line are kept current by components attached here, while the two buttons look up the skins
 * manager on each click. Nothing passes directly between the two sides: a click changes the
 * manager, and ThemeReadout picks up the new state on its next update. FirstLocked serves both the
 * readout and the purchase, so the theme named with its price is the one BUY ONE tries to buy.
 */
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/core/ServiceLocator.h"
#include "framework/economy/CurrencyCountText.h"
#include "framework/economy/CurrencyManager.h"
#include "framework/economy/SkinsManager.h"
#include "framework/economy/ThemeBehaviour.h"
#include "framework/economy/ThemeUnlock.h"
#include "scenes/DemoParts.h"
#include "scenes/Themes.h"
#include "scenes/Ui.h"

// Currencies and themes: the coin balance kept current, the game's looks switched and bought
// with coins, swatches that follow the theme.
namespace scenes::demo {
namespace {
using Corvane::Skins::SkinsManager;
using eng::Color;
using eng::GameObject;

// Gives the lowest locked index, or -1 when no theme is locked or the list is empty; check for -1
// before using the result as an index.
int FirstLocked(const SkinsManager& skins) {
    for (int i = 0; i < int(skins.themes.size()); ++i)
        if (skins.IsThemeLocked(i)) return i;
    return -1;
}

// Names the theme that is on and the first locked one with its price; re-read every frame.
class ThemeReadout : public eng::Component {
public:
    eng::Ref<eng::UIText> label;
    void Update() override {
        SkinsManager* skins = SkinsManager::Instance();
        std::string text = "no skins service (start the showcase with marrowfen --scene Demo)";
        // Without a manager or an active theme the text set above stays, so the label is never
        // left blank.
        if (skins && skins->ActiveTheme()) {
            text = "on: " + themes::DisplayName(skins->ActiveTheme()->name);
            int locked = FirstLocked(*skins);
            if (locked >= 0)
                text += "   locked: " + themes::DisplayName(skins->themes[size_t(locked)].name) + " (" +
                        std::to_string(skins->themes[size_t(locked)].coinsToUnlock) + " coins)";
            else
                text += "   every theme is open";
        }
        if (auto* l = label.get()) l->text = text;
    }
    const char* TypeName() const override { return "ThemeReadout"; }
};

}  // namespace

void BuildEconomyPage(const Page& page) {
    auto* coins = Card(page.ui, "CoinsCard", {0, -20}, {960, 360}, "Coins");
    // Static, so the picture is drawn the first time the page is built and shared by later
    // openings.
    static const eng::SpritePtr coin = eng::Shapes::Circle("coin", 48, Color::Rgb(0xFFC83A), Color::Rgb(0xB07A10), 4);
    ui::Image(ui::Node("Coin", coins, {-90, -150}, {110, 110}, {0.5f, 1}), coin);
    auto* balance = ui::Text(ui::Node("Balance", coins, {140, -150}, {260, 120}, {0.5f, 1}), "", 96, kInk);
    balance->align = eng::TextAlign::Left;
    balance->gameObject()->AddComponent<Corvane::Currency::CurrencyCountText>()->currencyType = "coins";
    Caption(coins, "About", "The currency manager's balance, kept in save.json;\nwatch the ad on the ADS page for 5 more.",
            {0, -290}, {900, 100}, 32, kMuted, {0.5f, 1});

    auto* looks = Card(page.ui, "ThemesCard", {0, -410}, {960, 700}, "Themes");
    // Swatches of colour items: each follows the active theme by itself.
    const char* ids[] = {themes::kWindow, themes::kHudInk, themes::kHudCream, themes::kHudPanel};
    const char* names[] = {"window", "captions", "figures", "panel"};
    // Pairs ids[i] with names[i], so both arrays must keep the same order and four entries; the
    // centres fall at x = -330, -110, 110 and 330.
    for (int i = 0; i < 4; ++i) {
        auto* swatch = ui::Node(std::string("Swatch") + names[i], looks, {-330.0f + 220 * float(i), -190}, {180, 150},
                                {0.5f, 1});
        ui::Image(swatch, eng::Shapes::RoundedRect("demo-swatch", 90, 75, 14, {1, 1, 1, 1}, {1, 1, 1, 0.6f}, 2));
        swatch->AddComponent<Corvane::Skins::ThemeColorBehaviour>(std::string(ids[i]));
        Caption(looks, std::string("Swatch") + names[i] + "Name", names[i], {-330.0f + 220 * float(i), -300}, {200, 50},
                30, kMuted, {0.5f, 1});
    }
    auto* readout = Caption(looks, "Readout", "", {0, -380}, {900, 50}, 32, kInk, {0.5f, 1});
    readout->gameObject()->AddComponent<ThemeReadout>()->label = readout;

    eng::Button* next = DemoButton(looks, "BtnShowcaseThemeNext", "NEXT THEME", {-220, 110}, {420, 100}, [] {
        SkinsManager* skins = SkinsManager::Instance();
        if (skins && skins->Enabled()) skins->SetActiveTheme(skins->NextUnlockedThemeIndex());
    });
    // FirstLocked is called only with an enabled manager; otherwise index is -1 and the && below
    // stops before skins is dereferenced. The new theme is put on only when the result is
    // Unlocked, so any other outcome leaves the current look.
    eng::Button* buy = DemoButton(looks, "BtnShowcaseThemeUnlock", "BUY ONE", {220, 110}, {420, 100}, [] {
        SkinsManager* skins = SkinsManager::Instance();
        int index = skins && skins->Enabled() ? FirstLocked(*skins) : -1;
        auto* wallet = Corvane::ServiceLocator::Get<Corvane::Currency::CurrencyManager>(true);
        if (index >= 0 && Corvane::Skins::UnlockThemeWithCoins(*skins, index, wallet) == Corvane::Skins::UnlockResult::Unlocked)
            skins->SetActiveTheme(index);
    }, Color::Rgb(0xE0A020));
    // Anchors both buttons to the card's bottom edge, so their y of 110 counts upwards from there.
    for (eng::Button* b : {next, buy}) {
        auto* rt = b->gameObject()->GetComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0};
    }
    Caption(looks, "About", "The look applies at once everywhere, and comes back\nat the next start.", {0, 210},
            {900, 100}, 32, kMuted, {0.5f, 0});
}

}  // namespace scenes::demo
