#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "game/board/GameController.h"
#include "game/rows/Leveling.h"
#include "game/screens/UIPop.h"
#include "tests/support/GameTest.h"

TEST(UIPop, LongTextBreaksAtTheSpaceNearestItsMiddle) {
    struct Case {
        std::string text, shown;
    };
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
