#!/usr/bin/env python3
"""Flat memory: the tools' peak resident memory on a long run against a short one.

Runs `perf` and `monkey` for 100,000 frames and for LONG_FRAMES (10,000,000), and `bot` for 10
games (about 100,000 frames) and LONG_GAMES (1,000), each in a fresh temporary data folder, and
reads each process's peak resident memory (ru_maxrss) as it ends. A long run may hold at most
2 MB more than its short one: nothing may grow with the length of a run.
Usage: memory.py [MARROWFEN] (default build/release/app/marrowfen; LONG_FRAMES and LONG_GAMES in
the environment shorten the long runs)
"""
import os
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
from bench_results import record  # noqa: E402

LIMIT_MB = 2.0
LONG_FRAMES = int(os.environ.get("LONG_FRAMES", 10_000_000))
LONG_GAMES = int(os.environ.get("LONG_GAMES", 1000))


def peak_mb(args):
    """Runs the command to its end; its peak resident memory in MB and its wall time in s."""
    with tempfile.TemporaryDirectory(prefix="marrowfen-memory-") as data:
        if args[1] in ("monkey", "bot"):
            args = args + ["--data-dir", data]
        if args[1] == "bot":
            args = args + ["--out", data]  # its chart and table stay out of the working folder
        start = time.monotonic()
        proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"{' '.join(args)} failed (exit {os.waitstatus_to_exitcode(status)})")
        return usage.ru_maxrss / 1024, time.monotonic() - start


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build", "release", "app", "marrowfen")
    if not os.access(binary, os.X_OK):
        print(f"no executable at {binary} (make a release build first)")
        return 2
    runs = [
        ("perf", ["perf", "--quiet", "--frames", "100000"], ["perf", "--quiet", "--frames", str(LONG_FRAMES)],
         f"{LONG_FRAMES:,} frames"),
        ("monkey", ["monkey", "--quiet", "--seed", "1", "--frames", "100000"],
         ["monkey", "--quiet", "--seed", "1", "--frames", str(LONG_FRAMES)], f"{LONG_FRAMES:,} frames"),
        ("bot", ["bot", "--quiet", "--seed", "1", "--games", "10"],
         ["bot", "--quiet", "--seed", "1", "--games", str(LONG_GAMES)], f"{LONG_GAMES:,} games"),
    ]
    failed = False
    print(f"{'tool':<8}{'short run':>12}{'long run':>22}{'peak short':>12}{'peak long':>11}{'growth':>9}")
    for name, short, long, what in runs:
        a, _ = peak_mb([binary] + short)
        b, seconds = peak_mb([binary] + long)
        growth = b - a
        ok = growth <= LIMIT_MB
        failed |= not ok
        first = "100,000 frames" if name != "bot" else "10 games"
        record("memory", tool=name, short=first, long=what, peak_short_mb=a, peak_long_mb=b, growth_mb=growth,
               limit_mb=LIMIT_MB, seconds=seconds)
        print(f"{name:<8}{first:>12}{what:>22}{a:>9.1f} MB{b:>8.1f} MB{growth:>+6.1f} MB  "
              f"{'within' if ok else 'OVER'} {LIMIT_MB:g} MB ({seconds:.0f} s)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
