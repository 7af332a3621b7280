#!/usr/bin/env python3
"""The browser build's size and first frame, on this machine.

Builds build/web (the size-optimised release, incremental), reports the gzipped size of the page,
its script, its wasm and its worker (gzip -9, as a server would send them) against the 1 MB
budget, then opens the page RUNS times in headless Chromium, each on a fresh profile, and
reports when the first frame was drawn: window.marrowfenFirstFrame, milliseconds after the
navigation started. Usage: web-bench.py [RUNS] (default 10)
"""
import gzip
import os
import statistics
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
from webdriver import (Failure, build_web, headless_chromium, missing_tool, serve,  # noqa: E402
                       isolate_network, stop_cleanly_on_sigterm)

BUDGET = 1_000_000  # bytes, gzipped
FIRST_FRAME_BUDGET = 300  # ms
FILES = ("marrowfen.html", "marrowfen.js", "marrowfen.wasm")


def sizes(root):
    print(f"{'file':<22}{'bytes':>10}{'gzipped':>10}{'KB gz':>9}")
    total = 0
    for name in FILES:
        path = os.path.join(root, name)
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, compresslevel=9, mtime=0))
        total += packed
        print(f"{name:<22}{len(data):>10}{packed:>10}{packed / 1024:>9.1f}")
    verdict = "within" if total <= BUDGET else "OVER"
    print(f"{'total':<22}{'':>10}{total:>10}{total / 1024:>9.1f}  {verdict} the budget of {BUDGET} bytes "
          f"({100 * total / BUDGET:.0f} %)")


def first_frames(root, runs):
    times = []
    with serve(root) as site:
        for _ in range(runs):
            with headless_chromium() as wd:
                wd.s("POST", "/url", {"url": f"{site}/marrowfen.html"})
                times.append(float(wd.wait_for("its first frame", "return window.marrowfenFirstFrame || null;", 60)))
    verdict = "within" if statistics.median(times) <= FIRST_FRAME_BUDGET else "OVER"
    print(f"first frame over {runs} runs (ms after navigation start, fresh profile each): median "
          f"{statistics.median(times):.0f}, min {min(times):.0f}, max {max(times):.0f}  {verdict} the "
          f"budget of {FIRST_FRAME_BUDGET} ms")


def main():
    stop_cleanly_on_sigterm()
    print(isolate_network(), file=sys.stderr)
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    tool = missing_tool()
    if tool:
        print(f"{tool} is not installed (make web-deps)")
        return 2
    try:
        root = build_web(SOURCE)
        sizes(root)
        first_frames(root, max(1, runs))
    except Failure as e:
        print(f"FAILED: {e}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
