/*
 * Loads the next scene while this one stays up, in one routine that runs from Start. The bar's
 * horizontal scale chases the reported progress, then fills to 1, and the fade that follows calls
 * DoLoad to let the new scene in.
 */
#include "game/screens/Loading.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"

namespace {
float Lerp(float a, float b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t >= 1 ? b : a + (b - a) * t;  // lands exactly on b, which the fade test relies on
}
}  // namespace

void Loading::Start() { StartRoutine("LoadScene", LoadScene()); }

void Loading::DoLoad() {
    if (oper) oper->allowSceneActivation = true;
}

eng::Routine Loading::LoadScene() {
    co_await eng::NextFrame{};
    oper = eng::SceneManager::LoadSceneAsync(sceneName);
    if (!oper) {
        eng::Log::Error("Loading: the scene " + sceneName + " is not available; staying here");
        co_return;
    }
    // Holds the finished scene back until DoLoad, so it cannot cut off the bar or the fade.
    oper->allowSceneActivation = false;
    float timer = 0;
    while (!oper->isDone) {
        co_await eng::NextFrame{};
        timer += eng::Time::deltaTime();
        float p = oper->progress;
        eng::GameObject* bar = progressBar.get();
        if (!bar) {
            if (p >= 0.9f) DoLoad();
            continue;
        }
        eng::Vec3 scale = bar->transform().localScale();
        if (p < 0.9f) {
            // The timer is the blend weight: from 0.4 towards 0.8 with the timer at 0.25, x
            // becomes 0.5.
            float x = Lerp(scale.x, p, timer);
            bar->transform().setLocalScale({x, 1, 1});
            // Once the bar has caught up, the weight restarts, so the next stretch also glides
            // instead of jumping.
            if (x >= p) timer = 0;
        } else {
            float x = Lerp(scale.x, 1, timer);
            bar->transform().setLocalScale({x, 1, 1});
            // One fade is enough: its completion allows the switch, which ends this screen.
            if (x == 1 && !fading_) {
                fading_ = true;
                if (auto* group = gameObject()->GetComponent<eng::AlphaGroup>()) {
                    eng::TweenDef def;
                    def.duration = 0.3f;
                    def.onComplete = [self = eng::Ref<Loading>(this)] {
                        if (Loading* l = self.get()) l->DoLoad();
                    };
                    eng::Tween::Fade(group, 0, def);
                } else {
                    DoLoad();
                }
            }
        }
    }
}
