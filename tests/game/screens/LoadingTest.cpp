/*
 * Drives a loading screen frame by frame, records when its bar becomes full and when the target
 * scene becomes active, then checks the gap between the two frames and the alpha at the moment of
 * filling.
 */
#include "game/screens/Loading.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "tests/framework/FrameworkTest.h"

namespace {

class LoadingTest : public testing_support::FrameworkTest {};

TEST_F(LoadingTest, BarFillsWithinASecondThenTheScreenFadesBeforeTheSwitch) {
    eng::SceneManager::Register("LoadingTarget", [] { eng::GameObject::Create("Target"); });
    eng::GameObject* screen = eng::GameObject::Create("LoadingScreen");
    auto* group = screen->AddComponent<eng::AlphaGroup>();
    eng::GameObject* bar = eng::GameObject::Create("Bar", screen);
    // Start empty, so that an x scale of 1 can come only from the loading code.
    bar->transform().setLocalScale({0, 1, 1});
    auto* loading = screen->AddComponent<Loading>();
    loading->sceneName = "LoadingTarget";
    loading->progressBar = bar;

    int fullAt = -1, switchedAt = -1;
    float alphaWhenFull = 0;
    for (int frame = 1; frame <= 200 && switchedAt < 0; ++frame) {
        Frames(1);
        if (eng::SceneManager::ActiveScene().name == "LoadingTarget") {
            switchedAt = frame;
        } else if (fullAt < 0 && bar->transform().localScale().x == 1.0f) {
            fullAt = frame;
            alphaWhenFull = group->alpha;
        }
    }
    ASSERT_GT(fullAt, 0);
    ASSERT_GT(switchedAt, 0);
    EXPECT_LE(fullAt, 62);  // a frame to begin, then at most a second
    EXPECT_EQ(alphaWhenFull, 1.0f);
    // At 60 frames a second the fade takes 18 frames, and the switch adds one, which gives 19.
    EXPECT_NEAR(switchedAt - fullAt, 19, 1);  // the 0.3 s fade, then the switch at frame end
}

}  // namespace
