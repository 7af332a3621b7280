#!/usr/bin/env bash
# Every figure of the README's performance tables, measured again on this machine: the window
# build (scripts/bench-window.sh at 450x800, 1920x1080 and through OpenGL), the Google
# Benchmark programs the README quotes, three runs of `marrowfen perf`, flat memory
# (bench/memory.py) and the browser build (bench/web-bench.py). Prints the machine and the date
# first; each figure is recorded as it is measured (build/release/bench-results.jsonl) and, at
# the end, scripts/bench-summary.py writes the README's tables from them and prints them.
# Everything printed also goes to build/release/bench-all.txt.
# Not a test: the figures depend on the machine and on what else it is doing.
#
#   scripts/bench-all.sh            (after a release build: make bench-all builds it first)
#   SKIP="web memory" scripts/bench-all.sh     leaves parts out: window, benchmarks, perf,
#                                              memory, web (their tables keep their figures)
#   RUNS=1 scripts/bench-all.sh                every repeated measurement run RUNS times
#                                              (by default 5 or 3 window runs, 3 perf runs and
#                                              10 page loads); LONG_FRAMES, LONG_GAMES and
#                                              IDLE_SECONDS shorten the memory and idle runs
# A figure that misses its target is written as such; a part that fails is named at the end
# (exit 1) after the README has what was measured.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=build/release/app/marrowfen
benches=build/release/bench
out=build/release/bench-all.txt
export BENCH_RESULTS=$PWD/build/release/bench-results.jsonl
skip=" ${SKIP:-} "
[ -x "$bin" ] || { echo "no executable at $bin (make build first)" >&2; exit 2; }
for part in $skip; do
  case $part in window|benchmarks|perf|memory|web) ;; *) echo "SKIP: unknown part '${part:0:40}'" >&2; exit 2 ;; esac
done
wants() { [[ $skip != *" $1 "* ]]; }
failed=()
try() { "$@" || failed+=("$*"); }

exec > >(tee "$out") 2>&1

: >"$BENCH_RESULTS"
echo "== machine"
python3 scripts/bench-summary.py machine

if wants window; then
  echo; echo "== window build (scripts/bench-window.sh)"
  IDLE_SCREENS="title game tutorial" WINDOW_SIZE=450x800 try bash scripts/bench-window.sh "$bin" "${RUNS:-5}"
  WINDOW_SIZE=1920x1080 try bash scripts/bench-window.sh "$bin" "${RUNS:-3}"
  SDL_RENDER_DRIVER=opengl WINDOW_SIZE=450x800 try bash scripts/bench-window.sh "$bin" "${RUNS:-3}"
fi

if wants benchmarks; then
  echo; echo "== benchmarks (Google Benchmark, release build)"
  for b in engine:BM_EngineFrame board:'BM_FullTurn|BM_SettlePass|BM_PlanDelete' startup:BM_StartSceneToPlay \
           save:BM_SaveManagerSave balance:BM_BalanceGames; do
    name=${b%%:*} filter=${b#*:}
    [ -x "$benches/marrowfen_bench_$name" ] || { echo "no $benches/marrowfen_bench_$name (MARROWFEN_BENCH=ON)"; exit 1; }
    "$benches/marrowfen_bench_$name" --benchmark_filter="$filter" --benchmark_format=json 2>/dev/null |
      python3 scripts/bench-summary.py benchmarks || failed+=("marrowfen_bench_$name")
  done
fi

if wants perf; then
  echo; echo "== marrowfen perf, ${RUNS:-3} runs of 10,000 frames"
  for _ in $(seq "${RUNS:-3}"); do "$bin" perf --quiet | tee /dev/stderr; done |
    python3 scripts/bench-summary.py perf || failed+=("marrowfen perf")
fi

if wants memory; then
  echo; echo "== flat memory (bench/memory.py)"
  try python3 bench/memory.py "$bin"
fi

if wants web; then
  echo; echo "== browser build (bench/web-bench.py)"
  try python3 bench/web-bench.py "${RUNS:-10}"
fi

echo; echo "== the README's tables, as written into README.md"
python3 scripts/bench-summary.py readme "$BENCH_RESULTS" README.md
if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
