/*
 * Checks which sprites reach a rendered frame, in what order and with what final alpha. One scene
 * mixes sprites that must be left out with sprites under nested alpha groups, and is rendered into
 * a headless renderer that keeps its last frame. Each sprite has its own red value, which
 * identifies it in the recorded list.
 */
#include "engine/render/Renderer.h"

#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "platform/headless/HeadlessRenderer.h"
#include "tests/engine/EngineTest.h"

namespace enginetest {
namespace {
using namespace eng;

using RenderSystemTest = EngineTest;

SpriteRenderer* Sprite(const char* name, float red, int order, GameObject* parent = nullptr) {
    auto* s = GameObject::Create(name, parent)->AddComponent<SpriteRenderer>();
    s->color = {red, 0, 0, 1};
    s->sortingOrder = order;
    return s;
}

TEST_F(RenderSystemTest, SpritesDrawBackToFrontWithTheirGroupsAlpha) {
    Screen::Set(450, 800);
    GameObject::Create("Camera")->AddComponent<Camera>();
    Sprite("Front", 0.1f, 5);
    GameObject* board = Sprite("Board", 0.2f, 0)->gameObject();
    board->AddComponent<AlphaGroup>()->alpha = 0.5f;
    GameObject* row = Sprite("Row", 0.3f, 1, board)->gameObject();
    row->AddComponent<AlphaGroup>()->alpha = 0.5f;
    // Lies under both groups, so its alpha of 1 becomes 0.5 x 0.5 = 0.25.
    Sprite("Cell", 0.4f, 0, row);
    Sprite("Hidden", 0.5f, 0)->gameObject()->SetActive(false);
    Sprite("Off", 0.6f, 0)->setEnabled(false);
    Sprite("Clear", 0.7f, 0)->color.a = 0;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    // Sits under a Canvas, so it must not be drawn among the world's sprites.
    Sprite("InInterface", 0.8f, 0, canvas);
    GameObject* ungrouped = Sprite("Ungrouped", 0.9f, 0)->gameObject();
    auto* offGroup = ungrouped->AddComponent<AlphaGroup>();
    offGroup->alpha = 0.1f;
    offGroup->setEnabled(false);  // a disabled group does not fade

    platform::HeadlessRenderer r;
    Frames(1);
    Engine::Render(r);
    struct Expect {
        float red, alpha;
    };
    // Sorting order first, then tree order; nested groups multiply.
    const Expect want[] = {{0.2f, 0.5f}, {0.4f, 0.25f}, {0.9f, 1}, {0.3f, 0.25f}, {0.1f, 1}};
    // Asserted before the loop because the loop indexes the frame by position. Row follows its own
    // child Cell, since its sorting order of 1 outranks the tree.
    ASSERT_EQ(r.lastFrame().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_FLOAT_EQ(r.lastFrame()[i].color.r, want[i].red) << i;
        EXPECT_FLOAT_EQ(r.lastFrame()[i].color.a, want[i].alpha) << i;
    }
}

}  // namespace
}  // namespace enginetest
