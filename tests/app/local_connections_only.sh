#!/bin/sh
# A window run of the game connects to nothing but this machine: every connect() that strace
# sees, in every thread, goes to a local socket (the X server, the sound server) or to the
# loopback. Skipped with one line where strace or Xvfb is missing.
# Usage: local_connections_only.sh MARROWFEN WORK_DIR
set -u
bin=$1
work=$2
command -v strace >/dev/null || { echo "skipped: strace is not installed"; exit 77; }
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work"

# Long enough for the start-up loader, the network check at start and the Play scene. A
# sanitizer build's leak check cannot run under ptrace: it is left to the other tests.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
DISPLAY=$display SDL_AUDIODRIVER=dummy strace -f -qq -e trace=connect -e signal=none -o "$work/trace" \
  "$bin" --frames 400 --mute --quiet --data-dir "$work/data"
status=$?
[ $status -eq 0 ] || { echo "the window run failed (exit $status)"; exit 1; }
grep -q 'connect(' "$work/trace" || { echo "strace saw no connect() at all, not even the X server's"; exit 1; }

# IPv4 and IPv6 connects that are not to the loopback.
outside=$(grep -E 'sa_family=AF_INET6?' "$work/trace" |
  grep -vE 'inet_addr\("127\.|inet_pton\(AF_INET6, "::1"|inet_pton\(AF_INET6, "::ffff:127\.')
if [ -n "$outside" ]; then
  echo "connections to outside addresses:"
  echo "$outside"
  exit 1
fi
echo "every connect() went to this machine ($(grep -c 'connect(' "$work/trace") in all)"
