#!/bin/sh
# Starts a tool, sends it a signal once it has logged its first line (from inside the run, where
# the signals are caught), and checks that it ended with the expected code, said so, and left no
# temporary run folder behind.
# usage: stop_signal.sh MARROWFEN SIGNAL EXPECTED_EXIT ARGS...
bin=$1 sig=$2 want=$3
shift 3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" && mkfifo "$work/log" || exit 1
TMPDIR="$work/tmp" "$bin" "$@" 2>"$work/log" >/dev/null &
pid=$!
rest=$({ read -r first && kill -s "$sig" "$pid"; cat; } <"$work/log")
wait "$pid"
code=$?
[ "$code" -eq "$want" ] || { echo "exit $code, expected $want"; echo "$rest" | tail -5; exit 1; }
echo "$rest" | grep -q "^stopped by SIG$sig\$" || { echo "no 'stopped by SIG$sig' line"; exit 1; }
left=$(ls -A "$work/tmp")
[ -z "$left" ] || { echo "left behind: $left"; exit 1; }
