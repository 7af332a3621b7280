#include <gtest/gtest.h>

#include <sstream>

#include "game/board/GameController.h"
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
