/*
 * Drives one frame by calling the static subsystems in a fixed order, draws it, and puts their
 * shared state back between runs. Step moves time first so that what follows works with the new
 * frame's time, and going to the background passes through SetApplicationPaused into Persist. The
 * state held here is the paused flag and three events, each built on first use.
 */
#include "engine/Engine.h"

#include "engine/core/Clock.h"

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"

namespace eng {

Event<>& Engine::frameEnd() {
    static Event<> e;
    return e;
}
Event<>& Engine::persist() {
    static Event<> e;
    return e;
}
Event<bool>& Engine::applicationPause() {
    static Event<bool> e;
    return e;
}

namespace {
bool paused = false;
}

bool Engine::applicationPaused() { return paused; }

void Engine::SetApplicationPaused(bool nowPaused) {
    if (nowPaused == paused) return;
    // Set before the handlers run, so one that asks applicationPaused() gets the new state and one
    // that repeats the call returns at once.
    paused = nowPaused;
    applicationPause().Invoke(nowPaused);
    if (nowPaused) Persist();
}

void Engine::Step(float dt) {
    Time::Advance(dt);
    Clock::Advance(dt);
    Input::BeginFrame();
    UISystem::ProcessInput();
    World::StartPending();
    World::UpdateAll();
    Physics::Step(Time::deltaTime());
    Tween::Tick();
    Routines::Tick();
    World::LateUpdateAll();
    World::FlushDestroyed();
    SceneManager::Tick();
    frameEnd().Invoke();
    // After frameEnd, so prefs its handlers change can still go out this frame.
    Prefs::FlushDue(Time::unscaledTime());
}

void Engine::Render(Renderer& r) {
    RenderSystem::DrawWorld(r);
    UISystem::Render(r);
    r.EndFrame();
}

void Engine::Persist() {
    // Handlers first: what they put into the prefs is then part of the flush.
    persist().Invoke();
    Prefs::Flush();
}

void Engine::Reset() {
    World::Reset();
    Routines::Clear();
    Tween::Clear();
    SceneManager::Reset();
    SceneManager::Clear();
    Resources::Clear();
    Input::Reset();
    UISystem::Reset();
    Time::Reset();
    Clock::Reset();
    Random::Seed(1);
    Prefs::Clear();
    Platform::ClearQuit();
    paused = false;  // a fresh process starts in the foreground
    // Its source is gone with the objects; the device would play it on into the next run.
    if (AudioDevice* d = Audio::device()) d->StopMusic();
}

}  // namespace eng
