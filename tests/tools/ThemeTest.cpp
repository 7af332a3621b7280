/*
 * Drives the game through GameDriver and checks that the chosen theme reaches what is shown and is
 * kept. PixelAt rebuilds one pixel from the headless renderer's draw list and Backdrop picks a
 * point beside the board; the first test compares that colour before the switch, after it and
 * after a restart on the same data folder. The other tests read objects directly: the unlock
 * button against the coins, the cover's colours against the active theme's items. Where a change
 * needs a frame to show, Step or RunUntilIdle comes between the change and the check.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>
#include <string>

#include "engine/Engine.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/core/ServiceLocator.h"
#include "framework/economy/CurrencyManager.h"
#include "framework/economy/SkinsManager.h"
#include "game/board/GameController.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "tests/engine/storage/TempDataFolder.h"
#include "tools/GameDriver.h"

// A theme chosen in the title's settings changes what the Play scene draws, and comes back
// after a restart of the program.
namespace {

using Rgb = std::array<int, 3>;

// The colour of one screen pixel of the last frame, composited from its draw list as a
// renderer would: textured, tinted quads over black.
Rgb PixelAt(const platform::HeadlessRenderer& r, float x, float y) {
    float c[3] = {0, 0, 0};
    // Items are blended in list order, later ones over earlier ones, so the order of this loop
    // decides the colour.
    for (const eng::DrawItem& it : r.lastFrame()) {
        if (it.kind != eng::DrawItem::Kind::Quad || it.rotation != 0) continue;
        // u and v run from 0 to 1 across the quad, the far edges excluded, so a point on the
        // shared edge of two neighbours belongs to one of them. fill cuts the quad from the right:
        // at a fill of 0.5 a point at u = 0.6 is not drawn.
        float u = (x - it.dst.x) / it.dst.w, v = (y - it.dst.y) / it.dst.h;
        if (u < 0 || u >= 1 || v < 0 || v >= 1 || u >= it.fill) continue;
        float px[4] = {1, 1, 1, 1};
        if (const eng::Texture* t = it.texture) {
            // Takes the nearest texel without filtering: in a texture 4 wide, u = 0.6 gives
            // int(2.4), column 2. The min keeps a product rounded up to the full width inside the
            // pixel array.
            int tx = std::min(t->width() - 1, int(u * t->width())), ty = std::min(t->height() - 1, int(v * t->height()));
            for (int k = 0; k < 4; ++k) px[k] = t->pixels()[(size_t(ty) * t->width() + tx) * 4 + k] / 255.0f;
        }
        float tint[3] = {it.color.r, it.color.g, it.color.b};
        float a = px[3] * it.color.a;
        // Blends source over destination. White at alpha 0.25 over black gives 0.25, which the
        // return line turns into 64 of 255.
        for (int k = 0; k < 3; ++k) c[k] = c[k] * (1 - a) + px[k] * tint[k] * a;
    }
    return {int(std::lround(c[0] * 255)), int(std::lround(c[1] * 255)), int(std::lround(c[2] * 255))};
}

// A point of the play area's backdrop beside the board, during a game.
Rgb Backdrop(tools::GameDriver& d) {
    // Switched on before Render, because PixelAt reads the items of that frame afterwards.
    d.renderer().setKeepItems(true);
    eng::Engine::Render(d.renderer());
    // Halving x below gives a point midway between the screen's left edge and the board's, at the
    // same height.
    eng::Vec2 boardLeft = d.CellToScreen(-0.5f, 5.5f);
    return PixelAt(d.renderer(), boardLeft.x / 2, boardLeft.y);
}

// Returns the first visible button with this operation, or null. Null also serves as a result: the
// dimmed unlock button is expected not to be found.
eng::Button* VisibleButton(const std::string& operation) {
    for (eng::Button* b : eng::UISystem::VisibleButtons())
        if (b->operation == operation) return b;
    return nullptr;
}

std::string ActiveTheme() {
    auto* skins = Corvane::Skins::SkinsManager::Instance();
    return skins && skins->ActiveTheme() ? skins->ActiveTheme()->name : "<none>";
}

// The two inner scopes end the first driver before the second starts, as a restart of the program
// would. The second sets no prefs of its own, so the dark theme has to come from the folder.
TEST(Themes, TheSettingsSwitchChangesTheBackdropAndSurvivesARestart) {
    enginetest::TempDataFolder folder;
    const std::string dir = folder.root();
    Rgb dusk{}, dark{};
    {
        tools::GameDriver d({.dataDir = dir});
        eng::Prefs::SetInt("IsTutorial", 100);
        ASSERT_TRUE(d.LoadGame(nullptr));
        EXPECT_EQ(ActiveTheme(), "default");
        d.screens()->OnBtnStart();
        ASSERT_TRUE(d.RunUntilIdle());
        ASSERT_EQ(d.game()->CURRENT_STATE, GAME_EVENT_TYPE::PLAY);
        dusk = Backdrop(d);

        // Back to the title, where the settings are; the game waits under the cover.
        d.screens()->BtnBack();
        ASSERT_TRUE(d.RunUntilIdle());
        d.screens()->BtnBackYes();
        ASSERT_TRUE(d.RunUntilIdle());
        d.popups()->OpenPopup(Popup::Settings);
        ASSERT_TRUE(d.RunUntilIdle());
        eng::Button* theme = VisibleButton("OnThemeNext");
        ASSERT_NE(theme, nullptr) << "the settings popup offers the theme switch";
        // Kept across the click: the same text object must change in place while the popup stays
        // open.
        const eng::UIText* label = theme->gameObject()->Find("Label")->GetComponent<eng::UIText>();
        EXPECT_EQ(label->text, "THEME: DUSK");
        theme->Click();
        EXPECT_EQ(ActiveTheme(), "dark");
        EXPECT_EQ(label->text, "THEME: DARK");
        d.popups()->ClosePopup(Popup::Settings);
        ASSERT_TRUE(d.RunUntilIdle());
        d.screens()->OnBtnStart();
        ASSERT_TRUE(d.RunUntilIdle());
        dark = Backdrop(d);
        EXPECT_NE(dark, dusk) << "the backdrop is drawn in the dark theme";
        // The colours differing is not enough, as a brighter one would differ too; the lower sum
        // of channels shows that it got darker.
        EXPECT_LT(dark[0] + dark[1] + dark[2], dusk[0] + dusk[1] + dusk[2]);
        d.Step();  // the choice is written at the frame's end
    }
    {
        tools::GameDriver d({.dataDir = dir});
        ASSERT_TRUE(d.LoadGame(nullptr));
        EXPECT_EQ(ActiveTheme(), "dark");
        EXPECT_EQ(tools::GameDriver::State()["theme"], "dark");
        d.screens()->OnBtnStart();
        ASSERT_TRUE(d.RunUntilIdle());
        EXPECT_EQ(Backdrop(d), dark) << "the next start draws the chosen theme";
    }
}

// Starts one coin short of the price, so the single coin added later makes the difference. The
// purchase takes the count from 20 to 0 and makes the new theme active at once.
TEST(Themes, UnlockIsDimmedUntilTheCoinsReachThePriceAndGoesOnceEveryThemeIsOpen) {
    tools::GameDriver d({});
    eng::Prefs::SetInt("IsTutorial", 100);
    eng::Prefs::SetInt("CurrentCoins", 19);
    ASSERT_TRUE(d.LoadGame(nullptr));
    d.popups()->OpenPopup(Popup::Settings);
    ASSERT_TRUE(d.RunUntilIdle());
    // Looked up by path, not with VisibleButton, which does not find the button while it is
    // dimmed.
    eng::GameObject* unlock = d.popups()->PopupObjs[5]->Find("Inbox/BtnThemeUnlock");
    ASSERT_NE(unlock, nullptr);
    EXPECT_FALSE(unlock->GetComponent<eng::Button>()->interactable) << "19 coins, a price of 20";
    EXPECT_EQ(VisibleButton("OnThemeUnlock"), nullptr);

    auto* coins = Corvane::ServiceLocator::Get<Corvane::Currency::CurrencyManager>();
    ASSERT_NE(coins, nullptr);
    coins->AddCurrency("coins", 1);
    d.Step();
    eng::Button* buy = VisibleButton("OnThemeUnlock");
    ASSERT_NE(buy, nullptr);
    buy->Click();
    d.Step();
    EXPECT_EQ(ActiveTheme(), "moss");
    EXPECT_EQ(coins->GetCurrency("coins"), 0);
    EXPECT_FALSE(unlock->activeSelf()) << "nothing left to buy";

    // The settings' grid closes up behind it: rows of two, a last button alone in the middle.
    d.Step();
    eng::GameObject* inbox = d.popups()->PopupObjs[5]->Find("Inbox");
    eng::UISystem::ScreenRect box;
    ASSERT_TRUE(eng::UISystem::Layout(inbox, box));
    const float middle = box.rect.x + box.rect.w / 2;
    // Keyed by the rounded top edge, so tops that differ by a tiny fraction still share a row. The
    // map keeps the rows in order of y; five buttons should fall into 2, 2 and 1.
    std::map<int, std::vector<float>> rows;  // button centres by row
    for (const char* name : {"BtnTutorial", "BtnHowTo", "BtnTheme", "BtnPrivacy", "BtnSupport"}) {
        eng::UISystem::ScreenRect r;
        ASSERT_TRUE(eng::UISystem::Layout(inbox->Find(name), r)) << name;
        rows[int(std::lround(r.rect.y))].push_back(r.rect.x + r.rect.w / 2);
    }
    ASSERT_EQ(rows.size(), 3u) << "five buttons in three rows";
    for (auto& [y, xs] : rows) {
        if (xs.size() == 1) {
            // rbegin() is the row with the largest y. A layout of 1, 2 and 2 also has three rows,
            // but fails here.
            EXPECT_EQ(y, rows.rbegin()->first) << "only the last row has one button";
            EXPECT_NEAR(xs[0], middle, 1) << "and it sits in the middle";
        } else {
            EXPECT_EQ(xs.size(), 2u);
        }
    }
}

}  // namespace

namespace {

// The seam line along the title cover's halves takes each theme's colour, as its halves do;
// it once stayed violet on MOSS.
TEST(Themes, TheCoversSeamFollowsTheTheme) {
    tools::GameDriver d({});
    eng::Prefs::SetInt("IsTutorial", 100);
    ASSERT_TRUE(d.LoadGame(nullptr));
    auto* skins = Corvane::Skins::SkinsManager::Instance();
    ASSERT_NE(skins, nullptr);
    std::vector<std::array<float, 3>> seen;
    // Goes through the themes by index, with no purchase first, and runs a frame before the edges
    // are compared.
    for (int t = 0; t < int(skins->themes.size()); ++t) {
        skins->SetActiveTheme(t);
        d.Step();
        const eng::Color want = skins->GetThemeItem("cover_edge")->color;
        for (const char* half : {"CoverUp", "CoverDown"}) {
            eng::GameObject* edge = d.screens()->Cover->Find(std::string(half) + "/Edge");
            ASSERT_NE(edge, nullptr) << half;
            EXPECT_EQ(edge->GetComponent<eng::UIImage>()->color, want) << skins->themes[size_t(t)].name << " " << half;
        }
        seen.push_back({want.r, want.g, want.b});
    }
    // std::unique drops only equal neighbours, so the sort has to come first. It returns the old
    // end exactly when no two themes share a colour.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "each theme has a seam of its own";
}

// The cover's captions and the records table on its result panels take each theme's HUD ink,
// as the HUD's do; the table's header once stayed lavender on MOSS.
TEST(Themes, TheCoversCaptionsAndRecordsFollowTheTheme) {
    tools::GameDriver d({});
    eng::Prefs::SetInt("IsTutorial", 100);
    ASSERT_TRUE(d.LoadGame(nullptr));
    auto* skins = Corvane::Skins::SkinsManager::Instance();
    ASSERT_NE(skins, nullptr);
    const char* const captions[] = {"CoverUp/Title/Tagline", "CoverUp/GameOver/Records/Head/Cell1",
                                    "CoverUp/GameOver/Records/None", "CoverUp/NewRecord/BestCaption",
                                    "CoverUp/Daily/ScoreCaption"};
    for (int t = 0; t < int(skins->themes.size()); ++t) {
        skins->SetActiveTheme(t);
        // Empty entries are passed over. The panels are made active before the frame runs, so
        // their captions are live when the colours are checked.
        for (eng::Ref<eng::GameObject>& panel : d.screens()->ResultObjs)
            if (panel) panel->SetActive(true);  // as a game's end shows them
        d.Step();
        const eng::Color want = skins->GetThemeItem("hud_ink")->color;
        for (const char* path : captions) {
            eng::GameObject* o = d.screens()->Cover->Find(path);
            ASSERT_NE(o, nullptr) << path;
            EXPECT_EQ(o->GetComponent<eng::UIText>()->color, want) << skins->themes[size_t(t)].name << " " << path;
        }
    }
}

}  // namespace
