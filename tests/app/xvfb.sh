# Sourced by the window tests: makes WORK_DIR afresh with an empty data folder, starts a private
# X server and sets `display` to it; without Xvfb the test is skipped with one line. The server,
# and the game if the test sets `game` to its pid, are stopped when the test exits.
# Usage: . xvfb.sh; start_xvfb WORK_DIR
xvfb=
game=
stop_xvfb() {
  [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
}
trap stop_xvfb EXIT

start_xvfb() {
  command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }
  rm -rf "$1" && mkdir -p "$1/data" || exit 1
  # Xvfb picks a free display and writes its number to fd 3; no TCP listener of its own.
  Xvfb -displayfd 3 -screen 0 800x900x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  xvfb=$!
  i=0
  while [ ! -s "$1/display" ]; do
    i=$((i + 1))
    [ $i -gt 200 ] && { echo "Xvfb did not start"; cat "$1/xvfb.log"; exit 1; }
    sleep 0.05
  done
  display=:$(head -n 1 "$1/display")
}
