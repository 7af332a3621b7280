/*
 * Runs the Play scene on a headless renderer and inspects the draw items of one frame, to check
 * that rounded parts of the interface and the board are sent as shapes. The fixture loads the
 * scene; the test then opens the game, fills the level bar and renders once. Interface pieces are
 * looked up by their screen rectangle, board pieces are only counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Shape.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UI.h"
#include "game/board/Tetromino.h"
#include "game/screens/LevelProgressBar.h"
#include "game/screens/ScreenManager.h"
#include "platform/headless/HeadlessRenderer.h"
#include "scenes/Scenes.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using eng::DrawItem;
using eng::GameObject;

class PlayShapesTest : public testing_support::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Registered before loading, since LoadScene asks for the scene by name.
        scenes::RegisterPlayScene();
        eng::SceneManager::LoadScene("Play");
        Frames(30);
    }
    // The item drawn where an interface element lies.
    const DrawItem* DrawnAt(const GameObject* o) {
        // The match is by geometry: the first quad whose position and size each lie within half a
        // pixel of the laid-out rectangle. The result is null for a missing object too, so callers
        // can pass what Find returns unchecked. It points into the renderer's last frame, so use
        // it before rendering again.
        eng::UISystem::ScreenRect r;
        if (!o || !eng::UISystem::Layout(o, r)) return nullptr;
        for (const DrawItem& d : renderer.lastFrame())
            if (d.kind == DrawItem::Kind::Quad && std::fabs(d.dst.x - r.rect.x) < 0.5f && std::fabs(d.dst.y - r.rect.y) < 0.5f &&
                std::fabs(d.dst.w - r.rect.w) < 0.5f && std::fabs(d.dst.h - r.rect.h) < 0.5f)
                return &d;
        return nullptr;
    }
    platform::HeadlessRenderer renderer;
};

// The rounded pieces go to the back ends as shapes, which they draw smooth at any density: the
// board's frame and its bars, the buttons, the level bar; its full fill ends in a half circle.
TEST_F(PlayShapesTest, RoundedPiecesAreDrawnAsShapesWithRoundEnds) {
    auto* sm = eng::World::FindObjectOfType<ScreenManager>();
    ASSERT_NE(sm, nullptr);
    sm->OpenAtOnce();
    Frames(180);
    auto* bar = eng::World::FindObjectOfType<LevelProgressBar>();
    ASSERT_NE(bar, nullptr);
    // 1 is a full bar; no frames run between this and the render.
    bar->SetProgressBar_2(1);
    eng::Engine::Render(renderer);

    GameObject* hud = eng::World::Find("HUD");
    ASSERT_NE(hud, nullptr);
    for (const char* path : {"LevelBar/Fill", "LevelBar/Back", "LevelBar/LevelPlate"}) {
        const DrawItem* d = DrawnAt(hud->Find(path));
        ASSERT_NE(d, nullptr) << path;
        EXPECT_EQ(d->shape.kind, eng::Shape::Kind::Box) << path;
    }
    const DrawItem* fill = DrawnAt(hud->Find("LevelBar/Fill"));
    // A long fill gives the radius check its meaning: at 20 pixels high the radius must be 10,
    // however wide the bar is.
    EXPECT_GT(fill->dst.w, 10 * fill->dst.h) << "the full fill";
    EXPECT_NEAR(eng::ShapeGeometry::BoxRadius(fill->shape, fill->dst.w, fill->dst.h), fill->dst.h / 2, 1e-3f)
        << "a half-circle end, not a stretched point";
    const DrawItem* back = DrawnAt(eng::World::Find("BtnBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->shape.kind, eng::Shape::Kind::Box);

    // World sprites: the frame and every bar on the board.
    size_t shapes = 0, shown = 0;
    // Each quad with both a shape and an overlay adds 1.
    for (const DrawItem& d : renderer.lastFrame()) shapes += d.kind == DrawItem::Kind::Quad && d.shape && d.overlay;
    for (Tetromino* t : Tetromino::Live())
        if (GameObject* image = t->Child("BlockImage"); image && image->activeInHierarchy()) ++shown;
    // Keeps the next check from passing on a nearly empty board; with 5 bars shown it needs at
    // least 6 shapes, one being the frame.
    EXPECT_GT(shown, 4u);
    EXPECT_GE(shapes, shown + 1) << "the frame and the bars, with their details over them";
}

}  // namespace
