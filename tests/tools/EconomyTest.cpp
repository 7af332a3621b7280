/*
 * Starts a normal game from a fixed seed and prints its visible buttons and the layout of one item
 * button to stderr; the only assertions are those of the start.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "game/board/GameController.h"
#include "game/progress/Entity.h"
#include "tools/GameDriver.h"

namespace {

void StartNormalGame(tools::GameDriver& d) {
    ASSERT_TRUE(d.LoadGame(nullptr));
    eng::Prefs::SetInt("IsTutorial", 100);
    // Runs after the preference is set and before StartGame, so the new value is already stored
    // when both run.
    Entity::Load();
    d.game()->StartGame();
    ASSERT_TRUE(d.RunUntilIdle());
}

TEST(Economy, Debug) {
    tools::GameDriver d({.seed = 3});
    StartNormalGame(d);
    for (auto* b : eng::UISystem::VisibleButtons()) std::cerr << "BTN " << b->operation << " " << b->gameObject()->name() << "\n";
    eng::UISystem::ScreenRect r;
    eng::UISystem::Layout(d.game()->UI_Magnetic_Item_Btn.get(), r);
    std::cerr << r.rect.x << " " << r.rect.y << " " << r.rect.w << " " << r.rect.h << " a=" << r.alpha << " c=" << r.clickable << "\n";
}

}  // namespace
