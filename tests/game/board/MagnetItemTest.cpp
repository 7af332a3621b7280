#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "engine/scene/World.h"
#include "game/board/GameController.h"
#include "game/board/Tetromino.h"
#include "tests/support/GameTest.h"

namespace {

// Clicks the visible button bound to `op`, as a player would; false when there is none.
bool Click(gametest::Driver& d, const std::string& op) { return gametest::ClickOperation(d, op) && d.RunUntilIdle(); }

// A game waiting for its first move with `magnets` in hand.
void StartWith(gametest::Driver& d, int magnets = 0) { ASSERT_TRUE(gametest::StartNormalGame(d, {{"MagnetCount", magnets}})); }

eng::UIText* Counter(GameController* gc) { return gc->magnet.UI_Magnetic_Item_Btn->Find("ItemCounter")->GetComponent<eng::UIText>(); }
float ExplainAlpha(GameController* gc) { return gc->magnet.UI_Magnetic_Explain->GetComponent<eng::UIImage>()->color.a; }

TEST(Magnet, AwardsAreCappedStoredAndShown) {
    gametest::Driver d({.seed = 3});
    StartWith(d);
    GameController* gc = d.game();
    gc->Item_Get_Magnetic();  // two
    d.Step();
    EXPECT_EQ(gc->magnets(), 2);
    EXPECT_EQ(Counter(gc)->text, "2");
    gc->Item_Get_Magnetic();
    d.Step();
    EXPECT_EQ(gc->magnets(), kMaxMagnets) << "at most three in hand";
    EXPECT_EQ(eng::Prefs::GetInt("MagnetCount"), 3);
    gc->NextLevel();
    EXPECT_EQ(gc->magnets(), 3) << "a full hand takes no more";
    gc->ReSetGame(true);
    ASSERT_TRUE(d.RunUntilIdle());
    EXPECT_EQ(gc->magnets(), 3) << "kept into the next game";
    EXPECT_EQ(Counter(gc)->text, "3");
}

TEST(Magnet, FliesOutOfTheButtonFromNothing) {
    gametest::Driver d({.seed = 4});
    StartWith(d, 1);
    GameController* gc = d.game();
    ASSERT_TRUE(Click(d, "Item_Magnetic")) << "the M button is there to press in play";
    EXPECT_EQ(gc->magnets(), 0);
    // The click ran the whole use; once more by hand, to look at its first frame.
    gc->Item_Get_Magnetic();
    d.Step();
    gc->Item_Magnetic();  // the use starts at once; its tweens run from the next frame
    eng::GameObject* m = gc->magnet.UI_Magnetic.get();
    ASSERT_TRUE(m->activeSelf());
    EXPECT_EQ(m->transform().localScale().x, 0) << "the pop-in starts at scale 0";
    eng::UISystem::ScreenRect r;
    ASSERT_TRUE(eng::UISystem::Layout(gc->magnet.UI_Magnetic_Item_Btn.get(), r));
    eng::Vec2 seen = eng::Camera::main()->WorldToScreenPoint(m->transform().position());
    EXPECT_TRUE(r.rect.Contains(seen)) << seen.x << "," << seen.y << " not in the button at " << r.rect.x << "," << r.rect.y;
}

TEST(Magnet, AResetTakesTheExplanationAndAMagnetInFlightAway) {
    gametest::Driver d({.seed = 5});
    StartWith(d);
    GameController* gc = d.game();
    gc->Item_Magnetic();  // no magnet: the explanation comes up
    d.Step(40);
    ASSERT_GT(ExplainAlpha(gc), 0.9f);
    gc->ReSetGame(true);
    ASSERT_TRUE(d.RunUntilIdle());
    d.Step(240);
    EXPECT_EQ(ExplainAlpha(gc), 0) << "no explanation left on screen";

    gc->Item_Get_Magnetic();
    d.Step();
    size_t before = gc->model().board.bars.size();
    ASSERT_GT(before, 0u);
    gc->Item_Magnetic();
    d.Step(90);  // the bars are off the board, spinning away
    gc->ReSetGame(false);
    d.Step(120);
    EXPECT_FALSE(gc->magnet.UI_Magnetic->activeSelf());
    EXPECT_EQ(gc->magnets(), 1) << "the magnet used before the reset stays used";
    EXPECT_TRUE(eng::World::FindObjectsOfType<Tetromino>(true).empty()) << "the pulled bars went with the reset";
}

// The tutorial's bars are its script: a magnet in hand stays there.
TEST(Magnet, RefusedInTheTutorial) {
    gametest::Driver d({.seed = 8});
    StartWith(d, 2);
    GameController* gc = d.game();
    gc->DoTutorial();
    ASSERT_TRUE(d.RunUntilIdle());
    ASSERT_TRUE(gc->tutorial());
    std::string board = d.BoardPicture();
    // The button says so: dimmed and off while the tutorial runs, as it was not before.
    eng::UISystem::ScreenRect shown;
    ASSERT_TRUE(eng::UISystem::Layout(gc->magnet.UI_Magnetic_Item_Btn.get(), shown));
    EXPECT_LT(shown.alpha, 0.6f);
    EXPECT_FALSE(gametest::ClickOperation(d, "Item_Magnetic")) << "a dimmed button takes no click";
    gc->Item_Magnetic();
    ASSERT_TRUE(d.RunUntilIdle());
    EXPECT_EQ(gc->magnets(), 2);
    EXPECT_EQ(d.BoardPicture(), board);
    gc->ReSetGame(true);
    ASSERT_TRUE(d.RunUntilIdle());
    ASSERT_TRUE(eng::UISystem::Layout(gc->magnet.UI_Magnetic_Item_Btn.get(), shown));
    EXPECT_FLOAT_EQ(shown.alpha, 1) << "lit again in a game";
}

// The magnet waits for the board: pressed while the opening (state NONE) or the game's end
// (FINISH) is under way it does nothing, so no two sequences work on the bars at once.
TEST(Magnet, RefusedWhileAnotherSequenceWorksOnTheBoard) {
    gametest::Driver d({.seed = 9});
    StartWith(d, 2);
    GameController* gc = d.game();
    gc->ReSetGame(true);  // a new opening, under way
    ASSERT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::NONE);
    ASSERT_TRUE(gc->Busy());
    gc->Item_Magnetic();
    EXPECT_EQ(gc->magnets(), 2);
    ASSERT_TRUE(d.RunUntilIdle());
    d.Step(gametest::kSettleFrames);
    EXPECT_EQ(gametest::CheckBoard(*gc, true), "");
    EXPECT_FALSE(gc->Busy());
    gc->Item_Magnetic();  // the board is free now
    EXPECT_EQ(gc->magnets(), 1);
}

}  // namespace
