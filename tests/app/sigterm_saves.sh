#!/bin/sh
# SIGTERM ends a window run of the game cleanly: exit 0 with the final saves on disk. The play
# time is stored only on the way out in so short a run, so finding it in prefs.json (and not
# before the signal) shows the final saves ran. Sound plays through SDL's dummy device, since
# the device is part of the way out. Skipped with one line where Xvfb is missing.
# Usage: sigterm_saves.sh MARROWFEN WORK_DIR
set -u
bin=$1
work=$2
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work"

# A sanitizer build checks for leaks at the exit, but for the system libraries' own.
LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/window.lsan.supp \
DISPLAY=$display SDL_AUDIODRIVER=dummy \
  "$bin" --seed 1 --data-dir "$work/data" 2>"$work/log" &
game=$!
# Until the game scene is up (a sanitizer build starts slowly).
i=0
until grep -q 'Scene: Play active' "$work/log"; do
  i=$((i + 1))
  kill -0 "$game" 2>/dev/null || { echo "the game ended before its title"; cat "$work/log"; exit 1; }
  [ $i -gt 1200 ] && { echo "no game scene within 60 s"; cat "$work/log"; exit 1; }
  sleep 0.05
done
if grep -q secondsFromFirstLaunch "$work/data/prefs.json" 2>/dev/null; then
  echo "the play time was stored before the signal: this test proves nothing"
  exit 1
fi

kill -TERM "$game"
wait "$game"
status=$?
game=
[ $status -eq 0 ] || { echo "exit $status after SIGTERM"; cat "$work/log"; exit 1; }
seconds=$(sed -n 's/.*"secondsFromFirstLaunch": *\([0-9.e+-]*\).*/\1/p' "$work/data/prefs.json")
[ -n "$seconds" ] || { echo "prefs.json holds no play time after SIGTERM:"; cat "$work/data/prefs.json"; exit 1; }
awk -v s="$seconds" 'BEGIN { exit !(s > 0) }' || { echo "stored play time $seconds, not above 0"; exit 1; }
echo "SIGTERM: exit 0, play time $seconds s stored on the way out"
