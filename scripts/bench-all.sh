#!/usr/bin/env bash
# Every figure of the README's performance tables, measured again on this machine: the window
# build (scripts/bench-window.sh at 450x800, 1920x1080 and through OpenGL), the Google
# Benchmark programs the README quotes, three runs of `marrowfen perf`, flat memory
# (bench/memory.py) and the browser build (bench/web-bench.py). Prints the machine and the date
# first and a summary of the figures last; everything also goes to build/release/bench-all.txt.
# Not a test: the figures depend on the machine and on what else it is doing.
#
#   scripts/bench-all.sh            (after a release build: make bench-all builds it first)
#   SKIP="web memory" scripts/bench-all.sh     leaves parts out: window, benchmarks, perf,
#                                              memory, web
set -euo pipefail
cd "$(dirname "$0")/.."

bin=build/release/app/marrowfen
benches=build/release/bench
out=build/release/bench-all.txt
skip=" ${SKIP:-} "
[ -x "$bin" ] || { echo "no executable at $bin (make build first)" >&2; exit 2; }
for part in $skip; do
  case $part in window|benchmarks|perf|memory|web) ;; *) echo "SKIP: unknown part '${part:0:40}'" >&2; exit 2 ;; esac
done
wants() { [[ $skip != *" $1 "* ]]; }

exec > >(tee "$out") 2>&1

echo "== machine"
echo "date: $(date -u +%Y-%m-%dT%H:%MZ), commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo "cpu: $(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) cores available," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "memory: $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo); kernel $(uname -r);" \
     "$(. /etc/os-release 2>/dev/null && echo "$PRETTY_NAME")"
echo "gpu render node: $(ls /dev/dri/renderD* 2>/dev/null | head -n 1 || true)"
[ -e /dev/dri/renderD128 ] || echo "  (none: software rendering)"

summary=()
note() { summary+=("$1"); }

if wants window; then
  echo; echo "== window build (scripts/bench-window.sh)"
  line=$(IDLE_SCREENS="title game tutorial" WINDOW_SIZE=450x800 bash scripts/bench-window.sh "$bin" 5 | tee /dev/stderr | tail -n 2)
  note "window 450x800: ${line//$'\n'/; }"
  line=$(WINDOW_SIZE=1920x1080 bash scripts/bench-window.sh "$bin" 3 | tee /dev/stderr | tail -n 1)
  note "window 1920x1080: $line"
  line=$(SDL_RENDER_DRIVER=opengl WINDOW_SIZE=450x800 bash scripts/bench-window.sh "$bin" 3 | tee /dev/stderr | tail -n 1)
  note "window 450x800 through OpenGL: $line"
fi

if wants benchmarks; then
  echo; echo "== benchmarks (Google Benchmark, release build)"
  for b in engine:BM_EngineFrame board:'BM_FullTurn|BM_SettlePass|BM_PlanDelete' startup:BM_StartSceneToPlay \
           save:BM_SaveManagerSave balance:BM_BalanceGames; do
    name=${b%%:*} filter=${b#*:}
    [ -x "$benches/marrowfen_bench_$name" ] || { echo "no $benches/marrowfen_bench_$name (MARROWFEN_BENCH=ON)"; exit 1; }
    json=$("$benches/marrowfen_bench_$name" --benchmark_filter="$filter" --benchmark_format=json 2>/dev/null)
    while IFS= read -r l; do echo "$l"; note "$l"; done < <(python3 scripts/bench-summary.py benchmarks <<<"$json")
  done
fi

if wants perf; then
  echo; echo "== marrowfen perf, three runs of 10,000 frames"
  runs=()
  for i in 1 2 3; do
    r=$("$bin" perf --quiet)
    echo "$r"
    runs+=("$r")
  done
  note "$(printf '%s\n' "${runs[@]}" | python3 scripts/bench-summary.py perf)"
fi

if wants memory; then
  echo; echo "== flat memory (bench/memory.py)"
  while IFS= read -r l; do echo "$l"; [[ $l == tool* ]] || note "memory: $l"; done < <(python3 bench/memory.py "$bin")
fi

if wants web; then
  echo; echo "== browser build (bench/web-bench.py)"
  while IFS= read -r l; do echo "$l"; note "web: $l"; done < <(python3 bench/web-bench.py 10)
fi

echo; echo "== summary"
printf '%s\n' "${summary[@]}"
