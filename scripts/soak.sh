#!/usr/bin/env bash
# Soak: the monkey over many seeds on the release build, in parallel: the default rows, then
# rows with bombs and stone bars (which a remote configuration can switch on for every player),
# then the liveness mode (bursts of input, each followed by the way back to a playable board,
# the screens' invariants every frame), and the whole race table beside them.
# Prints frames per second and, for every seed that breaks an invariant, the line to reproduce
# it. Exit 1 when any seed fails.
#
#   SOAK_SEEDS=100 SOAK_SPECIAL_SEEDS=50 SOAK_LIVENESS_SEEDS=100 SOAK_RACE=1 SOAK_FRAMES=1000000 \
#     SOAK_FIRST_SEED=1 JOBS=$(nproc) scripts/soak.sh
set -euo pipefail

seeds=${SOAK_SEEDS:-100}
special=${SOAK_SPECIAL_SEEDS:-50}
liveness=${SOAK_LIVENESS_SEEDS:-100}
race=${SOAK_RACE:-1}
frames=${SOAK_FRAMES:-1000000}
first=${SOAK_FIRST_SEED:-1}
par=${JOBS:-$(nproc)}
bin=${MARROWFEN:-build/release/app/marrowfen}

for pair in "SOAK_SEEDS=$seeds" "SOAK_SPECIAL_SEEDS=$special" "SOAK_LIVENESS_SEEDS=$liveness" "SOAK_RACE=$race" "SOAK_FRAMES=$frames" "SOAK_FIRST_SEED=$first" "JOBS=$par"; do
  value=${pair#*=}
  if ! [[ $value =~ ^[0-9]{1,12}$ ]]; then
    echo "soak: ${pair%%=*} must be a whole number, got '${value:0:80}'" >&2
    exit 2
  fi
done
if (( par < 1 || frames < 1 )); then
  echo "soak: SOAK_FRAMES and JOBS must be at least 1" >&2
  exit 2
fi
if (( seeds + special + liveness + race < 1 )); then
  echo "soak: nothing to run (SOAK_SEEDS, SOAK_SPECIAL_SEEDS, SOAK_LIVENESS_SEEDS and SOAK_RACE are all 0)" >&2
  exit 2
fi
if [[ ! -x $bin ]]; then
  echo "soak: no executable at $bin (make build)" >&2
  exit 2
fi

out=$(mktemp -d "${TMPDIR:-/tmp}/marrowfen-soak-XXXXXX")
trap 'rm -rf "$out"' EXIT
# Stop the running seeds too, not only this loop.
trap 'kill $(jobs -p) 2>/dev/null; wait; exit 130' INT TERM HUP

# Each run: a name for its files, the seed, the monkey's options.
special_rows="--set rows_bomb_chance=0.05 --set rows_stone_chance=0.05"
runs=()
# The race table takes longest of all on its own: it starts first.
(( race > 0 )) && runs+=("race -")
for ((s = first; s < first + seeds; s++)); do runs+=("plain-$s $s"); done
for ((s = first; s < first + special; s++)); do runs+=("special-$s $s $special_rows"); done
for ((s = first; s < first + liveness; s++)); do runs+=("liveness-$s $s --liveness"); done
echo "soak: $seeds seeds from $first, then $special with bombs and stones ($special_rows)," \
     "then $liveness in the liveness mode, $frames frames each$( ((race > 0)) && echo ', and the race table')," \
     "$par at a time"
start=$(date +%s.%N)
for run in "${runs[@]}"; do
  read -r name s settings <<<"$run"
  while (( $(jobs -rp | wc -l) >= par )); do wait -n || true; done
  # shellcheck disable=SC2086  # the settings are words of their own
  ( rc=0
    if [[ $name == race ]]; then
      "$bin" --quiet race >"$out/$name.out" 2>"$out/$name.err" || rc=$?
    else
      "$bin" --quiet monkey --frames "$frames" --seed "$s" $settings >"$out/$name.out" 2>"$out/$name.err" || rc=$?
    fi
    echo "$rc" >"$out/$name.rc" ) &
done
wait
end=$(date +%s.%N)

failed=0 total=0
for run in "${runs[@]}"; do
  read -r name s settings <<<"$run"
  rc=$(cat "$out/$name.rc" 2>/dev/null || echo 1)
  if [[ $name == race ]]; then
    if [[ $rc == 0 ]]; then
      echo "soak: race table $(cat "$out/$name.out")"
    else
      failed=$((failed + 1))
      echo
      grep -v '^[IWE]|' "$out/$name.err" | sed "s|^reproduce: marrowfen |reproduce: $bin |" || true
    fi
    continue
  fi
  if [[ $rc == 0 ]]; then
    n=$(grep -o '"frames":[0-9]*' "$out/$name.out" | cut -d: -f2)
    total=$((total + ${n:-0}))
    continue
  fi
  failed=$((failed + 1))
  # The violation line carries the frame it stopped at.
  n=$(grep -o '^monkey: seed [0-9]* frame [0-9]*' "$out/$name.err" | awk '{print $5}' || true)
  total=$((total + ${n:-0}))
  echo
  grep -v '^[IWE]|' "$out/$name.err" | grep -v '^reproduce:' || true
  echo "reproduce: $bin monkey --frames $frames --seed $s${settings:+ $settings}"
done

awk -v f="$total" -v a="$start" -v b="$end" -v j="$par" -v n="${#runs[@]}" 'BEGIN {
  t = b - a; if (t <= 0) t = 1e-9;
  printf "soak: %d frames in %.1f s: %.0f frames/s in all, %.0f per process\n", f, t, f / t, f / t / (n < j ? n : j) }'
if (( failed > 0 )); then
  echo "soak: $failed of ${#runs[@]} runs broke an invariant"
  exit 1
fi
echo "soak: clean"
