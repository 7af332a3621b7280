#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "framework/core/ISceneLoadingHandler.h"

namespace eng {
class AlphaGroup;
class UIImage;
}  // namespace eng

namespace Corvane {

// Fades a loading overlay in (unscaled time), loads the scene in the background while a bar
// fills, and resets itself when the engine reports the new active scene. Must survive scene
// changes to hear that report.
class SceneLoadingHandler : public eng::Component, public ISceneLoadingHandler {
public:
    eng::Ref<eng::AlphaGroup> loaderCanvasGroup;
    float fadeTime = 0.25f;
    eng::Ref<eng::UIImage> processbar;
    bool hideOnStart = true;

    eng::Event<>& LoadBeginEvent() override { return loadBegin_; }
    eng::Event<>& LoadCompletedEvent() override { return loadCompleted_; }
    void LoadScene(const std::string& sceneName, bool fadeOverlay = true) override;
    void OnSceneChanged(const eng::Scene& previosScene, const eng::Scene& newScene) override;

    bool loadingStarted() const { return _loadingStarted; }
    bool loadingFade() const { return _loadingFade; }

    void Start() override;
    void Update() override;
    void OnDestroy() override { sceneSub_.Reset(); }
    const char* TypeName() const override { return "SceneLoadingHandler"; }

private:
    void StartLoading();
    eng::Routine LoadingRoutine(std::string sceneName);

    eng::Event<> loadBegin_, loadCompleted_;
    std::string _loadingScene;
    bool _loadingFade = false;
    bool _loadingStarted = false;
    eng::Subscription sceneSub_;
};

}  // namespace Corvane
