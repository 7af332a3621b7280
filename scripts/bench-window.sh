#!/usr/bin/env bash
# Measures the window build where a player meets it: launch to window mapped, resident memory
# on the title, whether any OpenGL stack got loaded, and the CPU an idle title costs. Runs the
# game under its own Xvfb (no GPU there: the software renderer), muted, in a fresh data folder.
#
#   scripts/bench-window.sh [BINARY] [RUNS]       (default build/release/app/marrowfen, 5 runs)
#   IDLE_SECONDS=10 WINDOW_SIZE=450x800 IDLE_SCREENS="title game tutorial" scripts/bench-window.sh
#
# IDLE_SCREENS (default title) names the screens whose idle CPU is measured, each in a run of its
# own: the title (PLAY's beat every 2.4 s), a game waiting for the next move (Enter on the title
# with the tutorial marked as seen: a still screen) and the first game's tutorial waiting for its
# first move (Enter on a fresh profile: the glowing bar pulses, every frame changes).
#
# "Mapped" is the X server's MapNotify for the game's window, watched from the moment before
# the process is started. The exit is timed from SIGTERM, or from the window manager's close
# request (WM_DELETE_WINDOW), to the process's end, the final saves included; those runs play
# sound through SDL's dummy device, since closing the device is part of the way out.
# Not a test: the figures depend on the machine; the README quotes them.
set -euo pipefail

BIN=${1:-build/release/app/marrowfen}
RUNS=${2:-5}
export IDLE_SECONDS=${IDLE_SECONDS:-10} WINDOW_SIZE=${WINDOW_SIZE:-450x800} IDLE_SCREENS=${IDLE_SCREENS:-title}
[ -x "$BIN" ] || { echo "no executable at $BIN (make a release build first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "needs Xvfb (apt-get install xvfb)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "needs python3" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=
for n in $(seq 90 130); do
  if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.01; done
sleep 0.2
export DISPLAY=$display SDL_AUDIODRIVER=dummy

python3 - "$BIN" "$RUNS" "$work" "$(dirname "$0")" <<'PY'
import ctypes, os, shutil, signal, statistics, subprocess, sys, threading, time

binary, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[4])
from bench_results import record
idle_seconds, size = float(os.environ["IDLE_SECONDS"]), os.environ["WINDOW_SIZE"]
screens = os.environ["IDLE_SCREENS"].split()
for name in screens:
    if name not in ("title", "game", "tutorial"):
        sys.exit(f"unknown idle screen {name!r}: title, game or tutorial")

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
dpy = x11.XOpenDisplay(None)
if not dpy:
    sys.exit("cannot open the X display")
SUBSTRUCTURE_NOTIFY, MAP_NOTIFY = 1 << 19, 19
x11.XSelectInput(dpy, x11.XDefaultRootWindow(dpy), SUBSTRUCTURE_NOTIFY)
x11.XFlush(dpy)
event = (ctypes.c_long * 24)()

def drain():
    while x11.XPending(dpy):
        x11.XNextEvent(dpy, event)

def last_map(proc, settle=3.0, limit=10.0):
    """When the window was last mapped, and which window it was: a renderer that swaps the
    window for another kind (SDL does so to add OpenGL) maps a second one, and only that one is
    what the player gets. Waits `settle` seconds after the first map (the Start scene, then the
    title)."""
    end, last, window = time.monotonic() + limit, None, None
    while time.monotonic() < end and proc.poll() is None:
        while x11.XPending(dpy):
            x11.XNextEvent(dpy, event)
            if ctypes.c_int.from_buffer(event).value == MAP_NOTIFY:
                if last is None:
                    end = time.monotonic() + settle
                last, window = time.monotonic(), event[5]  # XMapEvent.window
        time.sleep(0.0002)
    return last, window

CLIENT_MESSAGE = 33
WM_PROTOCOLS = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
WM_DELETE_WINDOW = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)

def close_window(window):
    """What a window manager sends when the player clicks the close button."""
    msg = (ctypes.c_long * 24)()
    msg[0], msg[2], msg[3], msg[4] = CLIENT_MESSAGE, 1, dpy, window
    msg[5], msg[6], msg[7], msg[8] = WM_PROTOCOLS, 32, WM_DELETE_WINDOW, 0
    x11.XSendEvent(dpy, window, 0, 0, msg)
    x11.XFlush(dpy)

def press_enter(window):
    """Enter as the player types it (XTest), into the game's window."""
    try:
        xtst = ctypes.CDLL("libXtst.so.6")
    except OSError:
        sys.exit("the game and tutorial screens need libXtst (apt-get install libxtst6)")
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    x11.XSetInputFocus(dpy, window, 2, 0)  # RevertToParent, now
    code = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(b"Return"))
    for down in (1, 0):
        xtst.XTestFakeKeyEvent(dpy, code, down, 0)
        x11.XFlush(dpy)
        time.sleep(0.05)

def timed_exit(proc, how, window):
    start = time.monotonic()
    if how == "close":
        close_window(window)
    else:
        proc.terminate()
    # A plain blocking wait: Popen.wait(timeout) polls with growing sleeps, which would round
    # the time up; a timer ends a game that hangs instead.
    hung = threading.Timer(10, proc.kill)
    hung.start()
    proc.wait()
    hung.cancel()
    if proc.returncode == -signal.SIGKILL:
        sys.exit(f"the game did not end within 10 s of {how}")
    if proc.returncode != 0:
        sys.exit(f"the game ended with exit code {proc.returncode} after {how}")
    return (time.monotonic() - start) * 1000

def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key):
                return int(line.split()[1]) / 1024
    return 0.0

def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

def launch(sound, prefs=None):
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    if prefs:
        os.makedirs(data)
        with open(os.path.join(data, "prefs.json"), "w") as f:
            f.write(prefs)
    drain()
    start = time.monotonic()
    args = [binary, "--quiet", "--seed", "1", "--window-size", size, "--data-dir", data]
    proc = subprocess.Popen(args + ([] if sound else ["--mute"]))
    at, window = last_map(proc)
    if at is None:
        proc.kill()
        sys.exit("the window never appeared")
    return proc, window, (at - start) * 1000, data

def saved(data):
    """The play time is stored only on the way out in so short a run: the final saves ran."""
    try:
        with open(os.path.join(data, "prefs.json")) as f:
            return "secondsFromFirstLaunch" in f.read()
    except OSError:
        return False

def idle_cpu(proc):
    c0, t0 = cpu_seconds(proc.pid), time.monotonic()
    time.sleep(idle_seconds)
    return 100 * (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0)

mapped, rss, idle, gl = [], [], {}, None
for run in range(1, runs + 1):
    proc, window, ms, data = launch(sound=False)
    mapped.append(ms)
    rss.append(status(proc.pid, "VmRSS"))
    if run == 1:
        with open(f"/proc/{proc.pid}/maps") as f:
            gl = sorted({l.split()[-1] for l in f if any(k in l for k in ("libGL", "libLLVM", "/dri/"))})
        if "title" in screens:
            idle["title"] = idle_cpu(proc)
    timed_exit(proc, "SIGTERM", window)
    print(f"run {run}: window mapped after {mapped[-1]:.0f} ms, resident memory on the title {rss[-1]:.1f} MB")

for name in screens:
    if name == "title":
        continue
    # A game waits for its first move: the tutorial marked as seen, or the tutorial itself.
    proc, window, _, data = launch(sound=False, prefs='{"IsTutorial": 100}' if name == "game" else None)
    press_enter(window)
    time.sleep(3)  # the cover opens, the rows rise
    idle[name] = idle_cpu(proc)
    timed_exit(proc, "SIGTERM", window)
    print(f"idle {name}: {idle[name]:.1f}% of one core over {idle_seconds:.0f} s")

exits = {"SIGTERM": [], "close": []}
for run in range(1, runs + 1):
    for how in exits:
        proc, window, _, data = launch(sound=True)
        exits[how].append(timed_exit(proc, how, window))
        if not saved(data):
            sys.exit(f"the final saves did not happen after {how}")
print("exit with sound (dummy device), final saves done: " + ", ".join(
    f"{how} {statistics.median(t):.0f} ms (max {max(t):.0f})" for how, t in exits.items()) + " (target <= 100 ms)")

record("window", size=size, renderer=os.environ.get("SDL_RENDER_DRIVER") or None, runs=runs,
       mapped_ms=statistics.median(mapped), rss_mb=statistics.median(rss), gl=gl, idle=idle,
       idle_seconds=idle_seconds, exit_ms={how: statistics.median(t) for how, t in exits.items()},
       exit_max_ms={how: max(t) for how, t in exits.items()})
print(f"median of {runs} runs at {size}: launch to window mapped {statistics.median(mapped):.0f} ms (target <= 60), "
      f"resident memory {statistics.median(rss):.1f} MB (target <= 40); "
      f"OpenGL libraries mapped: {', '.join(gl) if gl else 'none'}; idle, % of one core over {idle_seconds:.0f} s: "
      + ", ".join(f"{name} {value:.1f}%" for name, value in idle.items()))
PY
