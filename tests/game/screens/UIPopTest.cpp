#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/Engine.h"
#include "engine/platform/Platform.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/PopupManager.h"
#include "game/board/GameController.h"
#include "game/rows/Leveling.h"
#include "game/screens/UIPop.h"
#include "tests/support/GameTest.h"

TEST(UIPop, LongTextBreaksAtTheSpaceNearestItsMiddle) {
    struct Case {
        std::string text, shown;
    };
    // The second text has 18 characters, so its middle is 9; its spaces are at 3, 7 and 13, and 7
    // is nearest.
    const Case cases[] = {
        {"short one", "short one"},
        {"one two three four", "one two\nthree four"},
        {"nospacesatallhereeither", "nospacesatallhereeither"},
    };
    for (const Case& c : cases) EXPECT_EQ(UIPop::TwoLines(c.text, 10), c.shown) << c.text;
}

TEST(UIPop, EveryContinueTipFitsItsPanelOnTwoLines) {
    for (const std::string& tip : UIPop::Tips()) {
        std::istringstream lines(UIPop::TwoLines(tip, 34));
        int n = 0;
        for (std::string line; std::getline(lines, line); ++n) EXPECT_LE(line.size(), 34u) << tip;
        EXPECT_LE(n, 2) << tip;
    }
}

TEST(UIPop, OnlyPopupsThatOwnTheScreenBlockPicks) {
    gametest::Driver d({.seed = 3});
    ASSERT_TRUE(gametest::StartNormalGame(d));
    gametest::Move m = gametest::LegalMoves(d.game()->model().board).front();
    GameController* gc = d.game();
    UIPop* pop = d.popups();
    ASSERT_NE(pop, nullptr);
    struct Case {
        Popup popup;
        bool blocks;
    };
    for (Case c : {Case{Popup::BackToTitle, true}, Case{Popup::Rate, true}, Case{Popup::Menu, true}, Case{Popup::Settings, false},
                   Case{Popup::Hello, false}}) {
        pop->OpenPopup(c.popup);
        d.Step(30);
        EXPECT_EQ(gc->inputBlocked(), c.blocks) << int(c.popup);
        d.PointerDown(d.CellToScreen(float(m.x), float(m.y)));
        d.Step();
        EXPECT_EQ(gc->drag().held() != nullptr, !c.blocks) << int(c.popup);
        d.PointerUp(d.pointer());
        d.Step();
        pop->ClosePopup(c.popup);
        d.Step(30);
        EXPECT_FALSE(gc->inputBlocked()) << "closed " << int(c.popup);
    }
}

// The continue offer's tips talk only of bars the game's rows can bring: a default game has no
// stone bars, so its tips never warn of them; with stone bars on, those tips come up too.
TEST(UIPop, ContinueTipsSpeakOfStoneBarsOnlyWhenTheRowsHaveThem) {
    gametest::Driver d({.seed = 4});
    ASSERT_TRUE(gametest::StartNormalGame(d));
    UIPop* pop = d.popups();
    auto tipsSeen = [&] {
        std::set<std::string> seen;
        for (int i = 0; i < 80; ++i) {
            pop->Tip_Text();
            seen.insert(pop->PopupObjs[size_t(Popup::Continue)]->Find("Inbox/TextTip")->GetComponent<eng::UIText>()->text);
        }
        return seen;
    };
    auto aboutStones = [](const std::set<std::string>& tips) {
        return std::count_if(tips.begin(), tips.end(), [](const std::string& t) {
            return t.find("stone") != std::string::npos || t.find("Stone") != std::string::npos;
        });
    };
    EXPECT_EQ(aboutStones(tipsSeen()), 0) << "a default game's rows have no stone bars";
    d.rows()->rows_stone_chance = 0.05f;
    EXPECT_EQ(aboutStones(tipsSeen()), 2);
    EXPECT_EQ(UIPop::TipsFor(false, false).size() + 2, UIPop::Tips().size());
}

namespace {
// The dims of the last drawn frame: black pictures over the whole screen.
int DimsDrawn(gametest::Driver& d) {
    d.renderer().setKeepItems(true);
    eng::Engine::Render(d.renderer());
    int dims = 0;
    for (const eng::DrawItem& it : d.renderer().lastFrame())
        if (it.kind == eng::DrawItem::Kind::Quad && it.color.r == 0 && it.color.g == 0 && it.color.b == 0 && it.color.a > 0.3f &&
            it.dst.w >= float(eng::Screen::width()) && it.dst.h >= float(eng::Screen::height()))
            ++dims;
    return dims;
}
}  // namespace

// With popups over popups, one dim lies under the top one and over everything else (the HUD,
// the board, the popups beneath it); it once stacked a dim per popup, and under a popup of the
// framework's both dimmed.
TEST(UIPop, OneDimCoversEverythingUnderTheTopPopup) {
    gametest::Driver d({.seed = 4});
    ASSERT_TRUE(gametest::StartNormalGame(d));
    UIPop* pop = d.popups();
    pop->OpenPopup(Popup::LevelUp);
    d.Step(30);
    EXPECT_EQ(DimsDrawn(d), 1);
    pop->OpenPopup(Popup::Hello);
    d.Step(30);
    EXPECT_EQ(DimsDrawn(d), 1) << "two popups";
    pop->ClosePopup(Popup::Hello);
    d.Step(30);
    EXPECT_EQ(DimsDrawn(d), 1) << "back to one popup";
    auto* framework = Corvane::ServiceLocator::Get<Corvane::Popups::PopupManager>();
    ASSERT_NE(framework, nullptr);
    framework->ShowPopup("RateUs", Corvane::Popups::PopupShow::STACK);
    d.Step(30);
    ASSERT_TRUE(framework->IsPopupShowing());
    EXPECT_EQ(DimsDrawn(d), 1) << "a framework popup over a game popup";
}
