#include "engine/render/PlayArea.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "tests/engine/EngineTest.h"

namespace enginetest {
namespace {
using namespace eng;

constexpr Vec2 kDesign{1080, 1920};

// Every window class the game supports: the play area keeps 9:16, is as large as fits, is
// centred on whole pixels and never leaves the window.
TEST(PlayArea, FitsEveryWindowShapeWholeAndCentred) {
    struct Case {
        float w, h;
        Rect area;
    };
    const Case cases[] = {
        {450, 800, {0, 0, 450, 800}},            // the design's own shape, exactly
        {1080, 1920, {0, 0, 1080, 1920}},
        {450, 1400, {0, 300, 450, 800}},         // tall portrait: bands above and below
        {600, 900, {47, 0, 506.25f, 900}},       // normal portrait, wider than 9:16
        {1200, 860, {358, 0, 483.75f, 860}},     // square-ish
        {1000, 700, {303, 0, 393.75f, 700}},     // landscape
        {1920, 1080, {656, 0, 607.5f, 1080}},
        {360, 600, {11, 0, 337.5f, 600}},        // the smallest window
        {3840, 2160, {1313, 0, 1215, 2160}},     // the largest
        {2160, 3840, {0, 0, 2160, 3840}},
    };
    for (const Case& c : cases) {
        Rect r = FitPlayArea(c.w, c.h, kDesign);
        EXPECT_NEAR(r.x, c.area.x, 0.5f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y, c.area.y, 0.5f) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.w, c.area.w) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.h, c.area.h) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.w * kDesign.y, r.h * kDesign.x) << "keeps the shape at " << c.w << "x" << c.h;
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, c.w + 0.5f);
        EXPECT_LE(r.y + r.h, c.h + 0.5f);
        EXPECT_EQ(r.x, float(int(r.x))) << "whole pixels";
    }
}

TEST(PlayArea, NoDesignOrNoWindowMeansTheWholeWindow) {
    EXPECT_EQ(FitPlayArea(1000, 700, {0, 0}), (Rect{0, 0, 1000, 700}));
    EXPECT_EQ(FitPlayArea(0, 700, kDesign), (Rect{0, 0, 0, 700}));
    EXPECT_EQ(FitPlayArea(-5, -5, kDesign), (Rect{0, 0, 0, 0}));
}

class PlayAreaScene : public EngineTest {
protected:
    void TearDown() override {
        Screen::Set(450, 800);
        EngineTest::TearDown();
    }
};

// In a landscape window the world is drawn into the play area: the camera's centre is the
// area's centre, its height spans 2 x orthographicSize, and screen and world agree both ways.
TEST_F(PlayAreaScene, CameraFitsTheWorldIntoThePlayArea) {
    Screen::Set(1920, 1080);
    GameObject* o = GameObject::Create("Camera");
    o->transform().setPosition({3.5f, 5, -10});
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = 9.6f;
    cam->designSize = kDesign;
    Rect v = cam->Viewport();
    EXPECT_NEAR(cam->PixelsPerUnit(), 1080 / 19.2f, 1e-3f);
    Vec2 centre = cam->WorldToScreenPoint({3.5f, 5, 0});
    EXPECT_NEAR(centre.x, v.x + v.w / 2, 1e-3f);
    EXPECT_NEAR(centre.y, 540, 1e-3f);
    // The left edge of the play area is 5.4 units left of the centre (10.8 wide in all).
    EXPECT_NEAR(cam->WorldToScreenPoint({3.5f - 5.4f, 5, 0}).x, v.x, 1e-2f);
    Vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint({-0.5f, 11.5f, 0}));
    EXPECT_NEAR(back.x, -0.5f, 1e-4f);
    EXPECT_NEAR(back.y, 11.5f, 1e-4f);
    // Without a design size the view spans the window, as before.
    cam->designSize = {0, 0};
    EXPECT_NEAR(cam->WorldToScreenPoint({3.5f, 5, 0}).x, 960, 1e-3f);
}

// The canvas lays the 1080x1920 design out in the play area, so a widget keeps its place
// against the world; a fillWindow element reaches the window's edges; clicks follow both.
TEST_F(PlayAreaScene, CanvasLaysOutInThePlayAreaAndFillWindowReachesTheEdges) {
    Screen::Set(1000, 700);
    Rect area = FitPlayArea(1000, 700, kDesign);
    float s = area.h / 1920;
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    GameObject* corner = GameObject::Create("Corner", root);
    auto* rt = corner->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = {150, 150};
    corner->transform().setLocalPosition({990, 100, 0});  // the magnet button's place
    corner->AddComponent<UIImage>();
    int clicks = 0;
    auto sub = corner->AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
    GameObject* dim = GameObject::Create("Dim", root);
    dim->AddComponent<RectTransform>()->FillWindow();
    dim->AddComponent<UIImage>()->raycastTarget = false;

    UISystem::ScreenRect r;
    ASSERT_TRUE(UISystem::Layout(corner, r));
    EXPECT_NEAR(r.rect.x, area.x + (990 - 75) * s, 0.01f);
    EXPECT_NEAR(r.rect.y, area.y + area.h - (100 + 75) * s, 0.01f);
    EXPECT_NEAR(r.rect.w, 150 * s, 0.01f);
    ASSERT_TRUE(UISystem::Layout(dim, r));
    EXPECT_NEAR(r.rect.x, 0, 0.01f);
    EXPECT_NEAR(r.rect.y, 0, 0.01f);
    EXPECT_NEAR(r.rect.w, 1000, 0.01f);
    EXPECT_NEAR(r.rect.h, 700, 0.01f);

    // A click where the button is drawn lands on it; the same layout point on a full-width
    // canvas (what the old width scaling gave) does not.
    Vec2 on{area.x + 990 * s, area.y + area.h - 100 * s};
    Input::PointerDown(on);
    Frames(1);
    Input::PointerUp(on);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    Vec2 off{990 * 1000.0f / 1080, 700 - 100 * 1000.0f / 1080};
    Input::PointerDown(off);
    Frames(1);
    Input::PointerUp(off);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace enginetest
