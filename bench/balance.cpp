#include <benchmark/benchmark.h>

#include "tools/Balance.h"

// Whole bot games on the board rules alone, on one core: the designers' simulator must
// play at least a thousand a second.
static void BM_BalanceGames(benchmark::State& state) {
    tools::BalanceSettings s;
    uint64_t seed = 1;
    for (auto _ : state) {
        auto games = tools::SimulateGames(100, seed, s, 1);
        benchmark::DoNotOptimize(games.data());
        seed += 100;
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BalanceGames)->Unit(benchmark::kMillisecond);
