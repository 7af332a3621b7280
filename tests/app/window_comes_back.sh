#!/bin/sh
# The window opens as it was left, fitted to the screens there are now, and is remembered when
# the game ends: window.json placed half past the screen's right edge (a screen made smaller since)
# opens inside it and is stored so, keeping the fields the game does not know; a size asked for
# on the command line wins over the stored one. Skipped with one line where Xvfb is missing.
# Usage: window_comes_back.sh MARROWFEN WORK_DIR
set -u
bin=$1
work=$2
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work"
export DISPLAY=$display SDL_AUDIODRIVER=dummy
# A sanitizer build reports the buffer libdbus keeps for SDL's window for the life of the
# process; the game's own leaks are the other tests' to find.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

run() { "$bin" --frames 30 --mute --quiet --data-dir "$work/data" "$@" || { echo "the window run failed (exit $?)"; exit 1; }; }
stored() { tr -d ' \n' < "$work/data/window.json"; }
expect() {
  case "$(stored)" in
    *"$1"*) ;;
    *) echo "window.json: expected $1 in $(stored)"; exit 1 ;;
  esac
}

printf '{"width": 500, "height": 700, "x": 600, "y": 40, "fullscreen": false, "panel": "left"}\n' > "$work/data/window.json"
run
# No window manager here: the window stands exactly where the game put it, its right edge at
# the screen's.
expect '"height":700'
expect '"width":500'
expect '"x":300'
expect '"y":40'
expect '"panel":"left"'
run --window-size 450x800
expect '"height":800'
expect '"width":450'
echo "the window came back inside the screen and was remembered: $(stored)"
