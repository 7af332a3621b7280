// One frame of a busy headless scene: 300 sprites (a third of them nested two deep), a small
// interface, 60 tweens that restart when they end, 30 routines, and the render pass.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessRenderer.h"

namespace {
using namespace eng;

// ticks grows from both Update and Pulse, so each has a small effect.
struct Mover : Component {
    int ticks = 0;
    // Never finishes, so the running routine count stays steady. An odd phase resumes every frame,
    // an even one after 0.1 s; phases 0 to 29 give 15 of each.
    Routine Pulse(int phase) {
        for (;;) {
            if (phase % 2) co_await NextFrame();
            else co_await Wait(0.1f);
            ++ticks;
        }
    }
    void Update() override { ++ticks; }
};

// Starts a move whose completion starts the opposite one, so a tween is kept going: 0.5, then
// -0.5, then 0.5 again, half a second each. The callback keeps the raw pointer, so the object must
// outlive its tweens.
void Bounce(GameObject* o, float to) {
    TweenDef d;
    d.duration = 0.5f;
    d.ease = Ease::InOutQuad;
    d.onComplete = [o, to] { Bounce(o, -to); };
    Tween::MoveLocalX(o, to, d);
}

void BuildScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>()->orthographicSize = 8;
    SpritePtr sprite = Shapes::RoundedRect("Bar", 32, 32, 6, Color::Rgb(0x4a90d9));

    std::vector<GameObject*> sprites;
    for (int i = 0; i < 100; ++i) {
        GameObject* root = GameObject::Create("Bar" + std::to_string(i));
        // Eight columns, filled row by row: bar 0 sits at (-3.5, -6) and bar 99 at (-0.5, 6).
        root->transform().setLocalPosition({float(i % 8) - 3.5f, float(i / 8) - 6, 0});
        GameObject* child = GameObject::Create("Cell", root);
        child->transform().setLocalPosition({0.25f, 0, 0});
        GameObject* grandchild = GameObject::Create("Shine", child);
        // Pushed in this order, bar i owns indexes 3i to 3i + 2.
        for (GameObject* o : {root, child, grandchild}) {
            auto* r = o->AddComponent<SpriteRenderer>();
            r->sprite = sprite;
            r->sortingOrder = i % 3;
            sprites.push_back(o);
        }
    }
    // Indexes 0, 5, up to 295 stay inside the 300 entries and reach roots, children and
    // grandchildren alike, as 5 is no multiple of 3.
    for (int i = 0; i < 60; ++i) Bounce(sprites[size_t(i) * 5], 0.5f);
    for (int i = 0; i < 30; ++i) {
        // Indexes 1, 11, up to 291 miss the tweened ones, which are multiples of 5, so no object
        // carries both a tween and a Mover.
        auto* m = sprites[size_t(i) * 10 + 1]->AddComponent<Mover>();
        m->StartRoutine(m->Pulse(i));
    }

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel", canvas);
    panel->AddComponent<RectTransform>()->Stretch();
    panel->AddComponent<AlphaGroup>();
    for (int i = 0; i < 4; ++i) {
        GameObject* b = GameObject::Create("Button" + std::to_string(i), panel);
        auto* rt = b->AddComponent<RectTransform>();
        rt->sizeDelta = {300, 120};
        b->transform().setLocalPosition({0, 600 - 200.0f * i, 0});
        b->AddComponent<UIImage>()->sprite = sprite;
        b->AddComponent<Button>();
        GameObject* label = GameObject::Create("Label", b);
        label->AddComponent<RectTransform>()->Stretch();
        label->AddComponent<UIText>()->text = "Play";
    }
}

void BM_EngineFrame(benchmark::State& state) {
    platform::HeadlessPlatform headless;
    platform::HeadlessRenderer renderer;
    renderer.setKeepItems(false);
    // The benchmark library may call this function several times; without a reset the scenes could
    // pile up.
    Engine::Reset();
    BuildScene();
    // Ten untimed steps keep first-frame start work out of the measurement.
    for (int i = 0; i < 10; ++i) Engine::Step(Time::kFixedStep);
    for (auto _ : state) {
        Engine::Step(Time::kFixedStep);
        Engine::Render(renderer);
    }
    // The warm-up steps draw nothing, so the average covers timed frames only. The counters are
    // read before Reset clears tweens and routines.
    state.counters["draws/frame"] = double(renderer.totalDraws()) / double(renderer.frames());
    state.counters["tweens"] = Tween::RunningCount();
    state.counters["routines"] = Routines::RunningCount();
    Engine::Reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
