// The board's cost: the rule functions on a crowded board, and whole turns of the real
// Play scene headless (frames of simulated time per second of wall time).
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "game/board/BoardRules.h"
#include "game/board/GameController.h"
#include "tools/GameDriver.h"
#include "tools/Moves.h"

namespace {

BoardRules::Board Crowded() {
    // Ten rows of mixed bars with gaps, stacked so that most of them can fall after a clear.
    const char* rows[] = {"aaa.bbbb", "c.dd.eee", "ff.gggg.", "h.iii.jj", "kk.l.mmm",
                          "nnn.o.pp", "q.rrrr.s", "tt.uu.vv", "w.xxx.yy", "zz.aaa.b"};
    BoardRules::Board b;
    for (int y = 0; y < 10; ++y) {
        std::vector<BoardRules::RowBar> bars;
        BoardRules::ParseRow(rows[y], bars, nullptr);
        for (auto& r : bars) b.Add({r.x, y + 1, r.length, r.bomb, r.hard});  // row 0 left empty
    }
    return b;
}

void BM_SettlePass(benchmark::State& state) {
    const BoardRules::Board start = Crowded();
    for (auto _ : state) {
        BoardRules::Board b = start;
        auto falls = BoardRules::Settle(b);
        benchmark::DoNotOptimize(falls);
    }
}
BENCHMARK(BM_SettlePass);

void BM_PlanDelete(benchmark::State& state) {
    BoardRules::Board b = Crowded();
    for (auto _ : state) benchmark::DoNotOptimize(BoardRules::PlanDelete(b, 3));
}
BENCHMARK(BM_PlanDelete);

void BM_FreeSpanAllBars(benchmark::State& state) {
    BoardRules::Board b = Crowded();
    for (auto _ : state) benchmark::DoNotOptimize(tools::LegalMoves(b));
}
BENCHMARK(BM_FreeSpanAllBars);

// One full turn (pick, drag, release, settle, rise, refill, checks) of the real scene.
void BM_FullTurn(benchmark::State& state) {
    eng::Log::SetStderr(false);
    tools::GameDriver d({.seed = 9});
    eng::Prefs::SetInt("IsTutorial", 100);
    d.LoadGame(nullptr);
    eng::Rng choose(9);
    uint64_t frames = 0;
    for (auto _ : state) {
        GameController* gc = d.game();
        uint64_t before = eng::Time::frameCount();
        if (gc->CURRENT_STATE != GAME_EVENT_TYPE::PLAY) {
            if (!tools::AnswerScreens(d, false)) gc->StartGame(), d.RunUntilIdle();
        } else {
            auto legal = tools::LegalMoves(gc->model().board);
            if (!legal.empty()) tools::PlayMove(d, legal[size_t(choose.Range(0, int(legal.size())))]);
        }
        frames += eng::Time::frameCount() - before;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x realtime"] = benchmark::Counter(double(frames) / 60.0, benchmark::Counter::kIsRate);
    eng::Log::SetStderr(true);
}
BENCHMARK(BM_FullTurn)->Unit(benchmark::kMillisecond);

}  // namespace
