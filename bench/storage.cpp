// Costs that must grow in step with the input, never faster: a stored prefs document of many
// keys, a recording's header of many prefs, many objects that never started destroyed at once.
// Each reports its complexity (Google Benchmark fits it over the sizes): O(N) or O(N log N).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "tools/Replay.h"

namespace {

std::map<std::string, eng::Prefs::Value> ManyPrefs(int64_t n) {
    std::map<std::string, eng::Prefs::Value> values;
    for (int64_t i = 0; i < n; ++i) values["key" + std::to_string(i)] = int(i);
    return values;
}

void BM_PrefsSerialize(benchmark::State& state) {
    auto values = ManyPrefs(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(eng::Prefs::Serialize(values));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PrefsSerialize)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

void BM_PrefsParse(benchmark::State& state) {
    std::string text = eng::Prefs::Serialize(ManyPrefs(state.range(0)));
    std::map<std::string, eng::Prefs::Value> out;
    for (auto _ : state) benchmark::DoNotOptimize(eng::Prefs::Parse(text, out));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PrefsParse)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

void BM_ReplayHeaderOfManyPrefs(benchmark::State& state) {
    std::string text = "{\"marrowfen\":\"" + eng::BuildVersion() + "\",\"seed\":1,\"step\":0.016666668,\"prefs\":{";
    for (int64_t i = 0; i < state.range(0); ++i) text += (i ? "," : "") + std::string("\"key") + std::to_string(i) + "\":{\"int\":1}";
    text += "}}\n{\"frame\":1,\"type\":\"end\"}\n";
    for (auto _ : state) {
        tools::Replay r;
        std::string error;
        benchmark::DoNotOptimize(tools::ParseReplay(text, r, error));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReplayHeaderOfManyPrefs)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

// Bars of many waiting rows, created and destroyed before any of them started.
void BM_DestroyObjectsThatNeverStarted(benchmark::State& state) {
    eng::Log::SetStderr(false);
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) eng::GameObject::Create("bar")->AddComponent<eng::Component>();
        eng::Engine::Reset();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DestroyObjectsThatNeverStarted)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
