/*
 * Runs a scene change in stages kept in two flags. LoadScene stores the name and either starts
 * loading at once or sets _loadingFade, which makes Update raise the overlay's alpha and then call
 * StartLoading. _loadingStarted blocks a second start until OnSceneChanged clears both flags or
 * the routine finds that the scene cannot be loaded. Update then lowers the alpha again.
 */
#include "framework/core/SceneLoadingHandler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UI.h"

namespace Corvane {

void SceneLoadingHandler::Start() {
    sceneSub_ = eng::SceneManager::activeSceneChanged().Subscribe(
        [this](eng::Scene previous, eng::Scene next) { OnSceneChanged(previous, next); });
}

void SceneLoadingHandler::LoadScene(const std::string& sceneName, bool fadeOverlay) {
    eng::Log::Info("SceneLoadingHandler: LoadScene " + sceneName);
    _loadingScene = sceneName;
    loadBegin_.Invoke();
    if (!fadeOverlay) {
        StartLoading();
        return;
    }
    _loadingFade = true;
    if (eng::AlphaGroup* overlay = loaderCanvasGroup.get()) overlay->gameObject()->SetActive(true);
}

void SceneLoadingHandler::StartLoading() {
    // Update calls this on each frame while the overlay is full and _loadingFade is set, so
    // without this test it would launch a routine per frame.
    if (_loadingStarted) return;
    _loadingStarted = true;
    StartRoutine("LoadingRoutine", LoadingRoutine(_loadingScene));
}

eng::Routine SceneLoadingHandler::LoadingRoutine(std::string sceneName) {
    if (eng::UIImage* bar = processbar.get()) bar->fillAmount = 0;
    auto op = eng::SceneManager::LoadSceneAsync(sceneName);
    if (!op) {
        // Unknown scene: stay where we are and accept the next request.
        eng::Log::Error("SceneLoadingHandler: cannot load scene " + sceneName);
        _loadingStarted = false;
        _loadingFade = false;
        co_return;
    }
    while (op->progress < 0.89f) {
        if (eng::UIImage* bar = processbar.get()) bar->fillAmount = op->progress;
        co_await eng::NextFrame{};
    }
    if (eng::UIImage* bar = processbar.get()) bar->fillAmount = 1;
    co_await eng::NextFrame{};
}

void SceneLoadingHandler::OnSceneChanged(const eng::Scene&, const eng::Scene& newScene) {
    eng::Log::Info("SceneLoadingHandler: OnSceneChanged " + newScene.name);
    // A false hideOnStart keeps the overlay up for one scene change; the flag then turns true,
    // which lets Update fade it out.
    if (eng::AlphaGroup* overlay = loaderCanvasGroup.get()) overlay->gameObject()->SetActive(!hideOnStart);
    hideOnStart = true;
    _loadingFade = false;
    _loadingStarted = false;
    // Raised after the flags are cleared, so a listener can request another scene from here.
    loadCompleted_.Invoke();
}

void SceneLoadingHandler::Update() {
    eng::AlphaGroup* overlay = loaderCanvasGroup.get();
    // With fadeTime 0.25 and a frame of 0.05 seconds the step is 0.2, a full fade in five frames.
    // Zero or less completes it in one.
    float step = fadeTime > 0 ? eng::Time::unscaledDeltaTime() / fadeTime : 1.0f;
    if (_loadingFade) {
        if (!overlay || overlay->alpha >= 1)
            StartLoading();
        else
            overlay->alpha = std::clamp(overlay->alpha + step, 0.0f, 1.0f);
        return;
    }
    if (overlay && !_loadingStarted && hideOnStart && overlay->alpha > 0) {
        overlay->alpha = std::clamp(overlay->alpha - step, 0.0f, 1.0f);
        if (overlay->alpha <= 0) overlay->gameObject()->SetActive(false);
    }
}

}  // namespace Corvane
