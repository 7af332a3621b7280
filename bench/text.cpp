// Laying out one text: a continue tip wrapped and shrunk into its frame, as a label does once
// when its text, size or box changes (a frame that changes nothing reuses the layout).
#include <benchmark/benchmark.h>

#include "engine/ui/UI.h"
#include "platform/headless/HeadlessRenderer.h"

namespace {

void BM_FitTextTip(benchmark::State& state) {
    platform::HeadlessRenderer r;
    const std::string tip = "Be careful with the stone blocks. Game over in a flash!";
    // The tip's frame at 450x800, then at half the height, where it has to shrink.
    eng::TextBox box{325, state.range(0) ? 25.0f : 50.0f, 17, 8};
    for (auto _ : state) benchmark::DoNotOptimize(eng::FitText(r, tip, box));
}
BENCHMARK(BM_FitTextTip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
