/*
 * Runs the Demo scene in a headless game driver, page by page, and checks what each click led to.
 * The fixture loads the game, enters the scene and keeps the draw items; a test then switches page
 * by clicking, steps frames and compares the texts of the last drawn frame with the state of the
 * services and scene objects. Nothing changes between steps, so a check has to come after enough
 * frames for the animation, ad or timer it looks at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "framework/ads/IAdsManager.h"
#include "framework/core/ServiceLocator.h"
#include "framework/economy/CurrencyManager.h"
#include "framework/economy/SkinsManager.h"
#include "framework/popups/PopupManager.h"
#include "framework/remote/FacebookManager.h"
#include "tools/GameDriver.h"

// The showcase ("Demo") reached as a developer does, from the title's settings, each page drawn
// headless: what the page draws and what its components did, not its pixels.
namespace {

using Corvane::ServiceLocator;

class DemoShowcaseTest : public ::testing::Test {
protected:
    // Rendering has to be on here, because the helpers below read their texts from the renderer's
    // last frame.
    void SetUp() override {
        driver = std::make_unique<tools::GameDriver>(tools::GameDriver::Options{.render = true});
        ASSERT_TRUE(driver->LoadGame(nullptr));
        driver->renderer().setKeepItems(true);
        if (eng::Platform::device().developmentBuild) {
            Click("OpenSettings");
            Click("OpenDemo");
        } else {
            eng::SceneManager::LoadScene("Demo");  // a player's build has no way in from the title
        }
        // Waits at most 120 frames and stops as soon as the scene is active, so a scene that never
        // loads ends in the assertion below and not in an endless loop.
        for (int i = 0; i < 120 && eng::SceneManager::ActiveScene().name != "Demo"; ++i) driver->Step();
        ASSERT_EQ(eng::SceneManager::ActiveScene().name, "Demo");
        driver->Step(2);
    }
    void TearDown() override { driver.reset(); }

    // Clicks the visible button doing `operation` and lets a few frames pass.
    void Click(const std::string& operation, int frames = 3) {
        // There is no break, so the last match wins when several visible buttons share an
        // operation. A failed ASSERT leaves only Click, and the calling test goes on with its next
        // line.
        eng::Button* target = nullptr;
        for (eng::Button* b : eng::UISystem::VisibleButtons())
            if (b->operation == operation) target = b;
        ASSERT_NE(target, nullptr) << "no visible button " << operation;
        target->Click();
        driver->Step(frames);
    }
    // The page name completes the operation: "Ads" clicks the button doing "ShowAds".
    void Show(const std::string& page) { Click("Show" + page); }

    // The texts drawn in the last frame.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const eng::DrawItem& d : driver->renderer().lastFrame())
            if (d.kind == eng::DrawItem::Kind::Text) out.push_back(d.text);
        return out;
    }
    // A text drawn in the last frame that begins with `start`, or "".
    std::string Drawn(const std::string& start) const {
        // rfind with position 0 can match only at the very start, so this is a prefix test: "20"
        // finds "20" and "200" but not "120". The first match in drawing order is returned.
        for (const std::string& t : Texts())
            if (t.rfind(start, 0) == 0) return t;
        return "";
    }
    // The empty string stands for "not found", so a drawn text that is itself empty never counts
    // as shown.
    bool Shown(const std::string& start) const { return !Drawn(start).empty(); }
    static std::vector<std::string> Stack() {
        auto* popups = ServiceLocator::Get<Corvane::Popups::PopupManager>();
        return popups ? popups->StackIDs() : std::vector<std::string>{};
    }
    static Corvane::Ads::IAdsManager* Ads() { return ServiceLocator::Get<Corvane::Ads::IAdsManager>(); }
    static int Coins() { return ServiceLocator::Get<Corvane::Currency::CurrencyManager>()->GetCurrency("coins"); }

    std::unique_ptr<tools::GameDriver> driver;
};

TEST_F(DemoShowcaseTest, EnginePageDrawsTheBoardAndRecoloursIt) {
    EXPECT_TRUE(Shown("Click the button, press T or Space"));
    size_t sprites = 0;
    // The comparison adds 1 for a quad and 0 for any other kind.
    for (const eng::DrawItem& d : driver->renderer().lastFrame()) sprites += d.kind == eng::DrawItem::Kind::Quad;
    EXPECT_GT(sprites, 20u) << "the board, its bars and the interface";
    Click("ChangeColours");
    EXPECT_TRUE(Shown("Colours 2 of 3"));
    Click("ShowMotion");
    // Leaves from a page other than the first; the 60 frames give the scene change time to finish.
    Click("BtnDemoBack", 60);
    EXPECT_EQ(eng::SceneManager::ActiveScene().name, "Play") << "back to the game";
}

TEST_F(DemoShowcaseTest, AdsPageShowsItsBannerPaysTheRewardAndSpinsMeanwhile) {
    ASSERT_NE(Ads(), nullptr);
    // The place is read only while a banner is up, and "" stands for no banner. The last check of
    // this test builds its value the same way, so the two compare in both cases.
    std::string before = Ads()->IsBannerShowed() ? Ads()->GetCurrentBannerAdsPlace() : "";
    Show("Ads");
    driver->Step(30);  // the network's answers come 0.2 s late
    EXPECT_EQ(Ads()->GetCurrentBannerAdsPlace(), "Showcase");
    // The escapes are the two UTF-8 bytes of a middle dot; the space after them ends the second
    // escape.
    EXPECT_TRUE(Shown("BANNER \xC2\xB7 Showcase"));
    EXPECT_TRUE(Shown("WATCH AN AD"));
    EXPECT_TRUE(Shown("+5"));
    // The page moved down out of the way of the banner at the top.
    auto* panel = eng::World::Find("ShiftedPanel");
    ASSERT_NE(panel, nullptr);
    auto offsets = Ads()->GetBannerOffsets();
    ASSERT_TRUE(offsets);
    // Anchors are fractions of the parent measured upwards, so a banner taking 100 pixels of a
    // 1000 pixel screen should leave the panel's top at 1 - 0.1 = 0.9.
    EXPECT_NEAR(panel->GetComponent<eng::RectTransform>()->anchorMax.y,
                1 - float(offsets->at(Corvane::Ads::BANNER_POS::TOP)) / float(eng::Screen::height()), 1e-4f);

    int coins = Coins();
    tools::GameDriver::SetAds(tools::GameDriver::Rewarded::Complete);  // watched to the end
    // Two frames are few enough to catch the ad still starting; the 60 that follow let it finish
    // and pay.
    Click("BtnWatchShowcaseAd", 2);
    EXPECT_TRUE(Shown("Starting the ad")) << "the spinner covers the screen while the ad starts";
    driver->Step(60);
    EXPECT_FALSE(Shown("Starting the ad"));
    EXPECT_EQ(Coins(), coins + 5) << "paid through the ads manager";
    EXPECT_TRUE(Shown(std::to_string(coins + 5)));

    Show("Links");
    driver->Step(30);
    EXPECT_EQ(Ads()->IsBannerShowed() ? Ads()->GetCurrentBannerAdsPlace() : "", before) << "the banner before it is back";
}

TEST_F(DemoShowcaseTest, PopupsPageStacksPopupsAndShowsTheSaleWithItsTimer) {
    Show("Popups");
    EXPECT_TRUE(Shown("open now: none"));
    Click("BtnOpenShowcasePopup", 30);
    EXPECT_EQ(Stack(), std::vector<std::string>{"ShowcaseNote"});
    EXPECT_TRUE(Shown("Opened from the page."));
    Click("BtnStackAnother", 30);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // the one-element lists above and below have no such comma.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"ShowcaseNote", "ShowcaseNote"}));
    EXPECT_TRUE(Shown("Opened from the popup beneath."));
    Click("BtnCloseCurrent", 60);
    EXPECT_EQ(Stack(), std::vector<std::string>{"ShowcaseNote"});
    EXPECT_TRUE(Shown("Opened from the page.")) << "the popup beneath is back, as it was opened";
    Click("BtnCloseCurrent", 60);
    EXPECT_TRUE(Stack().empty());

    Click("BtnShowSale", 30);
    EXPECT_EQ(Stack(), std::vector<std::string>{"Sale"});
    EXPECT_TRUE(Shown("Ends in: 1:00:00"));
    // At 60 frames a second this is 1.5 s, enough for one tick. Only the prefix "0:59:" is
    // compared, so the exact second does not matter, nor do the 90 further frames after the close.
    driver->Step(90);  // the timers tick once a second of real time: the popup froze game time
    EXPECT_NE(Drawn("Ends in: 0:59:"), "") << "the sale's popup counts its hour down";
    Click("BtnCloseCurrent", 90);
    EXPECT_NE(Drawn("Ends in: 0:59:"), "") << "and so does its banner on the page";

    Click("BtnOpenRewardOffer", 30);
    EXPECT_EQ(Stack(), std::vector<std::string>{"RewardAd"});
    EXPECT_TRUE(Shown("+ 5"));
    EXPECT_TRUE(Shown("WATCH"));
}

TEST_F(DemoShowcaseTest, CoinsPageFollowsTheBalanceAndTheTheme) {
    Show("Economy");
    EXPECT_TRUE(Shown("on: DUSK"));
    ServiceLocator::Get<Corvane::Currency::CurrencyManager>()->AddCurrency("coins", 20, "test");
    driver->Step(2);
    EXPECT_TRUE(Shown("20"));
    // Finds the swatch and reads its colour anew on each call, while `dusk` keeps the value from
    // before the theme changed.
    auto swatch = [] { return eng::World::Find("Swatchwindow")->GetComponent<eng::UIImage>()->color; };
    eng::Color dusk = swatch();
    Click("BtnShowcaseThemeNext");
    EXPECT_TRUE(Shown("on: DARK"));
    EXPECT_NE(swatch(), dusk) << "the swatch follows the theme";
    Click("BtnShowcaseThemeUnlock");
    EXPECT_TRUE(Shown("on: MOSS"));
    // Zero means the unlock took the whole balance, including the 20 coins added above.
    EXPECT_EQ(Coins(), 0);
    // The manager is reached through a static instance, not through the fixture, so theme 0 is put
    // back by hand. The EXPECTs above do not leave the test, so this line is reached even when one
    // fails.
    Corvane::Skins::SkinsManager::Instance()->SetActiveTheme(0);
}

TEST_F(DemoShowcaseTest, MotionPageRunsItsTimersPoolTriggerAndGradient) {
    Show("Motion");
    EXPECT_FALSE(Shown("InvokeByTime"));
    // Three seconds at 60 frames each, one more than the 2 s timer needs; the check before it
    // shows that the text was not there from the start.
    driver->Step(3 * 60);
    EXPECT_TRUE(Shown("InvokeByTime: 2 s of real time have passed"));
    EXPECT_TRUE(Shown("ActiveByPlatform: shown everywhere but Android"));
    EXPECT_FALSE(Shown("ActiveByPlatform: shown on Android only"));
    EXPECT_NE(Drawn("TriggerEvent: "), "TriggerEvent: 0 entries");
    // The comma and space before the 0 matter: ", 0 waiting" does not match ", 10 waiting". The
    // leading space in " 0 removed" below does the same.
    EXPECT_EQ(Drawn("ObjectPool").find(", 0 waiting"), std::string::npos) << Drawn("ObjectPool");
    EXPECT_EQ(Drawn("DestroyByCameraDistance").find(" 0 removed"), std::string::npos) << Drawn("DestroyByCameraDistance");
    bool gradient = std::any_of(driver->renderer().lastFrame().begin(), driver->renderer().lastFrame().end(),
                                [](const eng::DrawItem& d) { return d.kind == eng::DrawItem::Kind::Gradient; });
    EXPECT_TRUE(gradient) << "the backdrop";
    auto* rotator = eng::World::Find("Rotator");
    ASSERT_NE(rotator, nullptr);
    float angle = rotator->transform().rotation();
    driver->Step(10);
    EXPECT_NE(rotator->transform().rotation(), angle);
}

TEST_F(DemoShowcaseTest, LinksPageOpensWebAndMailLinksAndLogsIn) {
    Show("Links");
    Click("BtnShowcasePrivacy");
    Click("BtnShowcaseSupport");
    Click("BtnShowcaseRefused");
    // The whole list is compared, so the order of the clicks counts and a third entry would fail
    // the test.
    EXPECT_EQ(driver->platform().urls.opened,
              (std::vector<std::string>{"https://corvane.example/marrowfen/privacy",
                                        "mailto:support@corvane.example?subject=Marrowfen%20support&body="}))
        << "the ftp link is refused";
    EXPECT_TRUE(Shown("LOG IN"));
    EXPECT_FALSE(Shown("LOG OUT"));
    Click("BtnShowcaseLogin", 10);
    EXPECT_TRUE(ServiceLocator::Get<Corvane::Facebook::FacebookManager>()->LoginCompleted());
    EXPECT_TRUE(Shown("LOG OUT"));
}

}  // namespace
