// Start-up: from an empty engine to the first frame of "Play", running the real Start scene
// (services, loading analytics, progress bar, fade) and building the real board scene at the
// fixed step, headless. Target: the
// whole hand-over in at most 100 ms of wall time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "framework/core/ServiceLocator.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/Scenes.h"

namespace {

void BM_StartSceneToPlay(benchmark::State& state) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "marrowfen-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    eng::DataFolder::SetRoot(tmpl);
    eng::Log::SetStderr(false);
    platform::HeadlessPlatform headless;
    int frames = 0;
    for (auto _ : state) {
        eng::Engine::Reset();  // forgets the scenes too: each start registers them, as the app does
        Corvane::ServiceLocator::Clear();
        scenes::RegisterAll();
        // A stand-in where the board is not built into this program.
        if (!eng::SceneManager::Has("Play")) eng::SceneManager::Register("Play", [] { eng::GameObject::Create("Board"); });
        eng::SceneManager::LoadScene("Start");
        frames = 0;
        while (eng::SceneManager::ActiveScene().name != "Play" && frames < 2000) {
            eng::Engine::Step(eng::Time::kFixedStep);
            ++frames;
        }
        if (frames >= 2000) state.SkipWithError("Play never became active");
    }
    state.counters["frames"] = frames;
    eng::Engine::Reset();
    std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_StartSceneToPlay)->Unit(benchmark::kMillisecond);

}  // namespace
