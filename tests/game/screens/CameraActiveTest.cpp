/*
 * Checks that the camera's orthographic size follows from the aspect ratio, width divided by
 * height. The table tests the calculation alone; the other tests put a Camera and a CameraActive
 * on one object and change the screen size. The size has to be right as soon as the component is
 * added, and after a resize it is right again once the next frame has run.
 */
#include "game/screens/CameraActive.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "tests/framework/FrameworkTest.h"

namespace {

TEST(CameraActive, SizeByAspectRatio) {
    struct Case {
        float aspect, size;
    };
    // The size moves in steps and does not simply grow as the window narrows: 0.5 gives 9.4, while
    // the wider 0.53 gives 9.5. The pair 0.625 and 0.626 pins one edge, from 9.6 down to 9.3.
    const Case cases[] = {
        {9.f / 16.f, 9.6f}, {9.f / 18.f, 9.4f}, {9.f / 19.5f, 9.9f}, {3.f / 4.f, 9.3f},
        {0.45f, 10.5f},     {0.35f, 14.5f},     {0.30f, 14.5f},      {0.36f, 12.2f},
        {0.39f, 11.7f},     {0.42f, 11.1f},     {0.47f, 9.7f},       {0.625f, 9.6f},
        {0.626f, 9.3f},     {0.53f, 9.5f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CameraActive::SizeForAspect(c.aspect), c.size) << "aspect " << c.aspect;
}

class CameraActiveTest : public testing_support::FrameworkTest {};

TEST_F(CameraActiveTest, SetsTheCameraWhenCreated) {
    eng::Screen::Set(900, 1600);
    eng::GameObject* go = eng::GameObject::Create("Main Camera");
    auto* cam = go->AddComponent<eng::Camera>();
    go->AddComponent<CameraActive>();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 9.6f);
    // The screen size is global, so it is put back for the tests that follow.
    eng::Screen::Set(450, 800);
}

}  // namespace

namespace {

// A camera fitted to the window's own shape follows the window when it is resized; one fitted
// to the play area keeps the design's size in every window.
TEST_F(CameraActiveTest, FitsAgainWhenTheWindowChanges) {
    eng::Screen::Set(450, 800);
    eng::GameObject* go = eng::GameObject::Create("Main Camera");
    auto* cam = go->AddComponent<eng::Camera>();
    go->AddComponent<CameraActive>();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 9.6f);
    eng::Screen::Set(450, 1000);  // a = 0.45
    eng::Engine::Step(1.0f / 60);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 10.5f);
    eng::Screen::Set(1000, 700);
    eng::Engine::Step(1.0f / 60);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 9.3f);

    cam->designSize = {1080, 1920};
    // The design's ratio is 1080 / 1920 = 0.5625, hence 9.6 each time. By its own shape the
    // 600x900 window, at 0.667, would fall between 0.626 and 0.75, which both give 9.3.
    for (auto [w, h] : {std::pair{1920, 1080}, {450, 1400}, {600, 900}}) {
        eng::Screen::Set(w, h);
        eng::Engine::Step(1.0f / 60);
        EXPECT_FLOAT_EQ(cam->orthographicSize, 9.6f) << w << "x" << h;
    }
    eng::Screen::Set(450, 800);
}

}  // namespace
