/*
 * Requests scene loads from a handler and follows them from outside, through the begin and
 * completion events, the overlay's alpha and active flag, the progress image and the active scene.
 * The fixture builds one handler that outlives scene changes, with the overlay on a child object,
 * and the tests step frames by hand. One test follows a faded load to its end; the other checks
 * that a failed request leaves the handler usable.
 */
#include "framework/core/SceneLoadingHandler.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"
#include "framework/core/SceneLoadingComponent.h"
#include "framework/core/ServiceInterfaceBinder.h"
#include "tests/framework/FrameworkTest.h"

namespace {

class SceneLoadingHandlerTest : public testing_support::FrameworkTest {
protected:
    Corvane::SceneLoadingHandler* handler = nullptr;
    eng::AlphaGroup* overlay = nullptr;
    eng::UIImage* bar = nullptr;
    int begins = 0, completions = 0;
    eng::Subscription beginSub, completeSub;

    void SetUp() override {
        FrameworkTest::SetUp();
        eng::SceneManager::Register("Next", [] { eng::GameObject::Create("next-scene-object"); });
        eng::GameObject* go = eng::GameObject::Create("Handler");
        handler = go->AddComponent<Corvane::SceneLoadingHandler>();
        go->AddComponent<Corvane::ServiceInterfaceBinder<Corvane::ISceneLoadingHandler>>(handler);
        // The handler and its child overlay must survive the scene change, because the tests still
        // read them afterwards.
        go->DontDestroyOnLoad();
        eng::GameObject* o = eng::GameObject::Create("Overlay", go);
        overlay = o->AddComponent<eng::AlphaGroup>();
        overlay->alpha = 0;
        bar = o->AddComponent<eng::UIImage>();
        o->SetActive(false);
        handler->loaderCanvasGroup = overlay;
        handler->processbar = bar;
        beginSub = handler->LoadBeginEvent().Subscribe([this] { ++begins; });
        completeSub = handler->LoadCompletedEvent().Subscribe([this] {
            ++completions;
            // The overlay state is already settled when completion is announced.
            EXPECT_FALSE(overlay->gameObject()->activeSelf());
        });
        Frames(1);
    }
};

TEST_F(SceneLoadingHandlerTest, FadesInForFadeTimeThenLoadsAndAnnouncesOnce) {
    auto* component = eng::GameObject::Create("Button")->AddComponent<Corvane::SceneLoadingComponent>();
    component->sceneLoading = "Next";
    component->LoadScene();
    EXPECT_EQ(begins, 1);
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    eng::Time::setTimeScale(0);  // the fade runs on real time
    // Frames are 1/60 s, so 14 of them make about 0.23 s, just short of the fade.
    Frames(14);
    EXPECT_FALSE(handler->loadingStarted());
    EXPECT_LT(overlay->alpha, 1.0f);
    Frames(3);  // about 0.25 s: opaque, and the load starts on the next check
    EXPECT_TRUE(handler->loadingStarted());
    // Polls instead of assuming how many frames a load takes; the bound of 20 turns a stuck load
    // into a failed check, not a hang.
    for (int i = 0; i < 20 && eng::SceneManager::ActiveScene().name != "Next"; ++i) Frames(1);
    EXPECT_EQ(eng::SceneManager::ActiveScene().name, "Next");
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handler->loadingStarted());
    EXPECT_EQ(bar->fillAmount, 1.0f);
    // Half a second more gives the overlay time to fade out and would expose a second completion.
    Frames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(overlay->alpha, 0.0f);
}

TEST_F(SceneLoadingHandlerTest, UnknownSceneLogsAndAcceptsTheNextRequest) {
    eng::LogCapture log;
    handler->LoadScene("Nowhere", false);
    Frames(3);
    EXPECT_GE(log.CountLevel(eng::LogLevel::Error), 1);
    EXPECT_FALSE(handler->loadingStarted());
    handler->LoadScene("Next", false);
    for (int i = 0; i < 20 && eng::SceneManager::ActiveScene().name != "Next"; ++i) Frames(1);
    EXPECT_EQ(eng::SceneManager::ActiveScene().name, "Next");
}

}  // namespace
