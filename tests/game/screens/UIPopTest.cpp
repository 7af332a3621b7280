/*
 * Checks where TwoLines breaks a text and that the tips keep within 34 characters a line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "game/screens/UIPop.h"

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
