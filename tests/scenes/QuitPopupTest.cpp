#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UI.h"
#include "game/screens/UIPop.h"
#include "scenes/Scenes.h"
#include "tests/framework/FrameworkTest.h"

namespace {

class QuitPopupTest : public testing_support::FrameworkTest {
protected:
    // The device is the process's, not the engine's: put it back for the tests after.
    void TearDown() override {
        eng::Platform::services().device.canQuit = true;
        FrameworkTest::TearDown();
    }
    // The title's quit popup as the scene builds it where the app can (or cannot) close itself:
    // the operations of its buttons.
    std::vector<std::string> QuitButtons(bool canQuit) {
        eng::Platform::services().device.canQuit = canQuit;
        scenes::RegisterPlayScene();
        eng::SceneManager::LoadScene("Play");
        Frames(5);
        auto* pop = eng::World::FindObjectOfType<UIPop>();
        EXPECT_NE(pop, nullptr);
        std::vector<std::string> ops;
        if (!pop) return ops;
        for (eng::Button* b : pop->PopupObjs[size_t(Popup::Quit)]->GetComponentsInChildren<eng::Button>(true))
            ops.push_back(b->operation);
        return ops;
    }
};

// A browser page cannot close its tab: there the quit question has no QUIT, only a note and OK.
TEST_F(QuitPopupTest, WhereTheAppCannotCloseItselfThereIsNoQuit) {
    EXPECT_EQ(QuitButtons(true), (std::vector<std::string>{"AppQuit", "ClosePopup"}));
    eng::Engine::Reset();
    EXPECT_EQ(QuitButtons(false), (std::vector<std::string>{"ClosePopup"}));
}

}  // namespace
