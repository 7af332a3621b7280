/*
 * Checks how the layout adapts to the screen: telling tablets from phones, sizing the camera and
 * keeping panels inside the safe area. Each case sets a made-up screen and compares the result
 * with worked values. The screen is global state, so the fixture sets it back to a fixed size
 * after each test.
 */
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/presentation/GameCamera.h"
#include "framework/presentation/ScreenSafeAreaContainer.h"
#include "framework/presentation/ScreenUtility.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using Corvane::Utils::ScreenUtility;

class ScreenFittingTest : public testing_support::FrameworkTest {
protected:
    void TearDown() override {
        eng::Screen::Set(450, 800, 160);
        FrameworkTest::TearDown();
    }
};

// The diagonal in pixels divided by the density gives inches, and 7 is the limit. For 1200x1920
// the diagonal is about 2264 pixels: 7.01 in at 323 dpi, but 6.99 in at 324.
TEST_F(ScreenFittingTest, TabletByDiagonalWithUnknownDensityNeverATablet) {
    struct Case {
        int w, h;
        float dpi;
        bool tablet;
    } cases[] = {
        {1536, 2048, 264, true},    // about 9.7 in
        {1080, 1920, 400, false},   // about 5.5 in
        {1200, 1920, 323, true},    // just over 7 in
        {1200, 1920, 324, false},   // just under
        {1536, 2048, 0, false},
        {1536, 2048, -96, false},
        {0, 0, 160, false},
    };
    for (const Case& c : cases) {
        eng::Screen::Set(c.w, c.h, c.dpi);
        EXPECT_EQ(ScreenUtility::IsTablet(), c.tablet) << c.w << "x" << c.h << " at " << c.dpi;
        // A density of 0 must not lead to a division that gives infinity.
        EXPECT_TRUE(std::isfinite(ScreenUtility::DeviceDiagonalSizeInInches()));
    }
}

TEST_F(ScreenFittingTest, InsideTheEditorTheSettingDecides) {
    eng::Platform::services().device.editor = true;
    eng::Screen::Set(1536, 2048, 264);
    // By its size this screen would be a tablet, but inside the editor only the instance's setting
    // counts, and without an instance the answer is no.
    EXPECT_FALSE(ScreenUtility::IsTablet());  // no instance yet
    eng::GameObject::Create("Screen")->AddComponent<ScreenUtility>()->DebugTablet = true;
    Frames(1);
    EXPECT_TRUE(ScreenUtility::IsTablet());
}

// Portrait views wider than 1080x1920 get a smaller size and narrower ones a larger: a
// width-to-height ratio of 0.75 gives 0.8, and 0.45 gives 1.3. Landscape keeps the base size of 1,
// and a view without width gives 0.
TEST_F(ScreenFittingTest, CameraSizeFollowsTheViewShape) {
    struct Case {
        float w, h, size;
    } cases[] = {{1080, 1920, 1.0f}, {1920, 1080, 1.0f}, {1536, 2048, 0.8f}, {1080, 2400, 1.3f}, {0, 800, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Corvane::Tarnwick::GameCamera::TargetSize(c.w, c.h, 1, 0.56f), c.size) << c.w << "x" << c.h;
}

// The game shows a portrait play area in every window: a camera fitted to it keeps one size,
// however wide the window.
TEST_F(ScreenFittingTest, CameraFittedToThePlayAreaKeepsItsSizeInAWideWindow) {
    eng::Screen::Set(1920, 1080, 96);
    eng::GameObject* camObj = eng::GameObject::Create("Main Camera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->AddComponent<eng::Camera>();
    cam->designSize = {1080, 1920};
    cam->orthographicSize = 1.0f;
    camObj->AddComponent<Corvane::Tarnwick::GameCamera>();
    // Half a second, so that a size drifting gradually towards another value would show.
    Frames(30);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 1.0f);
}

// Anchors are fractions of the play area. In the first case the safe area runs from 96 to 1824 of
// 1920, which gives 0.05 and 0.95. In the second the portrait area is about 608 pixels wide in the
// middle of the window, well inside the safe span from 80 to 1840, so the panel fills it.
TEST_F(ScreenFittingTest, SafeAreaAnchorsArePartsOfThePlayArea) {
    struct Case {
        int w, h;
        eng::Rect safe;
        eng::Vec2 min, max;
    } cases[] = {
        {1080, 1920, {0, 96, 1080, 1728}, {0, 0.05f}, {1, 0.95f}},     // notch and home bar
        {1920, 1080, {80, 0, 1760, 1080}, {0, 0}, {1, 1}},             // side notch outside the play area
    };
    for (const Case& c : cases) {
        eng::Screen::Set(c.w, c.h, 400, c.safe);
        eng::GameObject* canvas = eng::GameObject::Create("Canvas");
        canvas->AddComponent<eng::Canvas>();
        eng::GameObject* panel = eng::GameObject::Create("Panel", canvas);
        auto* rect = panel->AddComponent<eng::RectTransform>();
        // The anchors are checked without running a frame, so the container has to set them as
        // soon as it is added; the rectangle and the canvas above it must exist by then.
        panel->AddComponent<Corvane::UIGeneric::ScreenSafeAreaContainer>();
        EXPECT_NEAR(rect->anchorMin.x, c.min.x, 1e-4) << c.w;
        EXPECT_NEAR(rect->anchorMin.y, c.min.y, 1e-4) << c.w;
        EXPECT_NEAR(rect->anchorMax.x, c.max.x, 1e-4) << c.w;
        EXPECT_NEAR(rect->anchorMax.y, c.max.y, 1e-4) << c.w;
        eng::GameObject::Destroy(canvas);
        Frames(1);
    }
}

}  // namespace
