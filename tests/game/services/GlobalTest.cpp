/*
 * Loads a game on the test driver, triggers the store action and checks the link the platform
 * recorded.
 */
#include <gtest/gtest.h>

#include "game/services/Global.h"
#include "tests/support/GameTest.h"

TEST(Global, TheStoreLinkGoesThroughThePlatformOpener) {
    gametest::Driver d({.seed = 1});
    ASSERT_TRUE(d.LoadGame(nullptr));
    auto* g = Global::instance();
    ASSERT_NE(g, nullptr);
    g->go_market();
    // Stops the test on an empty list, since the next line indexes its first entry.
    ASSERT_EQ(d.platform().urls.opened.size(), 1u) << "headless runs record the link instead of opening it";
    EXPECT_EQ(d.platform().urls.opened[0], "https://play.google.com/store/apps/details?id=com.corvane.marrowfen");
}

