#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/ads/PlaceholderAd.h"
#include "game/board/GameController.h"
#include "game/screens/FlowTable.h"
#include "game/screens/GameFlow.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "marrowfen/SourceDir.h"
#include "tests/support/GameTest.h"

// The flow's table as the README shows it, and the overlays that hold every key while up.

namespace {

std::string ReadmeTable() {
    std::ifstream in(std::string(MARROWFEN_SOURCE_DIR) + "/README.md");
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str(), begin = "<!-- flow table -->\n", end = "<!-- end of flow table -->";
    size_t a = text.find(begin), b = text.find(end);
    if (a == std::string::npos || b == std::string::npos || b < a) return "(no flow table in the README)";
    return text.substr(a + begin.size(), b - a - begin.size());
}

void Key(gametest::Driver& d, eng::Key k) {
    eng::Input::KeyDown(k);
    d.Step();
    eng::Input::KeyUp(k);
    d.Step();
}

GameFlow* Flow(gametest::Driver& d) { return d.game()->gameObject()->GetComponent<GameFlow>(); }

Corvane::Ads::PlaceholderAd* Ad() { return eng::World::FindObjectOfType<Corvane::Ads::PlaceholderAd>(); }

// The game brought to its continue offer, with the overlays a window shows.
bool OpenOffer(gametest::Driver& d) {
    if (!gametest::StartNormalGame(d)) return false;
    gametest::SetBoard(d.game(), std::vector<std::string>(9, "aaa.bbbb"), {"cc.dd.ee", "ff.gg.hh"});
    return gametest::PlayMove(d, {0, 8, 1}) && d.popups()->Showing(Popup::Continue);
}

// Steps until `done` holds, at most `frames` frames.
template <class F>
bool StepUntil(gametest::Driver& d, int frames, F done) {
    for (int i = 0; i < frames && !done(); ++i) d.Step();
    return done();
}

}  // namespace

// The README's grid is the flow's own table: a change of the table shows there, or this fails
// and prints the grid to paste.
TEST(FlowTable, TheReadmeCarriesTheTable) {
    EXPECT_EQ(ReadmeTable(), FlowTable::Markdown()) << "paste this between the README's flow table markers:\n"
                                                   << FlowTable::Markdown();
}

TEST(FlowTable, EveryMomentAnswersEveryAction) { EXPECT_EQ(FlowTable::Problems(), ""); }

// The rewarded ad of the continue: Escape and Enter reach nothing behind it (no menu, no
// answer to the offer beneath) until it may be closed; then Enter closes it and pays.
TEST(FlowOverlays, TheRewardedAdHoldsEveryKeyUntilItMayClose) {
    gametest::Driver d({.seed = 2, .overlays = true});
    ASSERT_TRUE(OpenOffer(d));
    d.screens()->YesRewordWatch();
    ASSERT_TRUE(StepUntil(d, 60, [] { return Ad() && Ad()->open(); }));
    EXPECT_EQ(Flow(d)->moment(), Moment::Ad);
    const std::vector<int> under = d.popups()->OpenNumbers();  // the offer goes as its ad starts
    for (eng::Key k : {eng::Key::Escape, eng::Key::Enter, eng::Key::Space, eng::Key::T, eng::Key::M, eng::Key::Down}) {
        Key(d, k);
        EXPECT_TRUE(Ad()->open()) << int(k);
        EXPECT_EQ(d.popups()->OpenNumbers(), under) << int(k);
        EXPECT_EQ(eng::UISystem::FocusedButton(), nullptr) << int(k);
    }
    d.Step(60 * 5);
    ASSERT_TRUE(Ad()->mayClose());
    Key(d, eng::Key::Enter);
    EXPECT_FALSE(Ad()->open());
    ASSERT_TRUE(d.RunUntilIdle());
    EXPECT_EQ(d.game()->CURRENT_STATE, GAME_EVENT_TYPE::PLAY) << "the watched ad continued the game";
    EXPECT_EQ(d.screens()->CURRENT_SCREEN, SCREEN_EVENT_TYPE::PLAY);
    EXPECT_FALSE(d.game()->model().canContinue);
}

// The interstitial after a declined offer stays up while the board is thrown off and the title
// comes back: Enter must not start a new game under it, nor Escape ask to quit; once it may
// close, Escape closes it and the title is the player's again.
TEST(FlowOverlays, TheInterstitialHoldsTheTitlesKeys) {
    gametest::Driver d({.seed = 2, .overlays = true});
    ASSERT_TRUE(OpenOffer(d));
    d.screens()->NoContinuePop();
    ASSERT_TRUE(StepUntil(d, 60, [] { return Ad() && Ad()->open(); }));
    ASSERT_TRUE(StepUntil(d, 60 * 4, [&] { return d.screens()->CURRENT_SCREEN == SCREEN_EVENT_TYPE::MAIN; }));
    ASSERT_TRUE(Ad()->open());
    for (eng::Key k : {eng::Key::Enter, eng::Key::Space, eng::Key::Escape}) {
        Key(d, k);
        EXPECT_EQ(d.screens()->CURRENT_SCREEN, SCREEN_EVENT_TYPE::MAIN) << int(k);
        EXPECT_TRUE(d.popups()->OpenNumbers().empty()) << int(k);
    }
    d.Step(60 * 5);
    Key(d, eng::Key::Escape);
    EXPECT_FALSE(Ad()->open());
    EXPECT_TRUE(d.popups()->OpenNumbers().empty()) << "the key that closed the ad did nothing else";
    Key(d, eng::Key::Enter);
    EXPECT_EQ(d.screens()->CURRENT_SCREEN, SCREEN_EVENT_TYPE::NONE) << "PLAY AGAIN, now the title has the keys";
}

// "Log in as ...?" on the title: Escape cancels it instead of asking to quit behind it; Enter
// and the arrows move the focus among its own buttons instead of pressing PLAY.
TEST(FlowOverlays, TheLoginPanelTakesTheKeysAndTheFocus) {
    gametest::Driver d({.seed = 2, .overlays = true});
    eng::Prefs::SetInt("IsTutorial", 100);
    ASSERT_TRUE(d.LoadGame(nullptr));
    auto login = [&d] {
        ASSERT_TRUE(gametest::ClickOperation(d, "FacebookLogin"));
        d.Step(2);
        ASSERT_EQ(Flow(d)->moment(), Moment::Overlay);
    };
    login();
    Key(d, eng::Key::Escape);
    d.Step(2);
    EXPECT_NE(Flow(d)->moment(), Moment::Overlay) << "Escape answered the panel";
    EXPECT_TRUE(d.popups()->OpenNumbers().empty()) << "and asked nothing behind it";
    login();
    for (eng::Key k : {eng::Key::Enter, eng::Key::Right, eng::Key::Left}) {
        Key(d, k);
        EXPECT_EQ(d.screens()->CURRENT_SCREEN, SCREEN_EVENT_TYPE::MAIN) << int(k);
        const eng::Button* focus = eng::UISystem::FocusedButton();
        ASSERT_NE(focus, nullptr) << int(k);
        EXPECT_TRUE(focus->operation == "FacebookLoginYes" || focus->operation == "FacebookLoginNo") << focus->operation;
    }
    Key(d, eng::Key::Enter);
    d.Step(2);
    EXPECT_NE(Flow(d)->moment(), Moment::Overlay) << "Enter pressed the focused answer";
    EXPECT_EQ(d.screens()->CURRENT_SCREEN, SCREEN_EVENT_TYPE::MAIN);
}
