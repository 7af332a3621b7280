#!/usr/bin/env python3
"""The browser build's size, first frame, idle cost and animation, on this machine.

Builds build/web (the size-optimised release, incremental) and, in headless Chromium (software
drawing, no GPU), each time on a fresh profile:
  - the gzipped size of the page, its script and its wasm (gzip -9, as a server would send them)
    against the 1 MB budget;
  - when the first frame was drawn over RUNS page loads: window.marrowfenFirstFrame, ms after
    the navigation started (budget 300 ms);
  - the idle title: the share of the page's main thread busy (DevTools' TaskDuration over the
    wall time) while the title waits, PLAY's beat included, at 450x800 and at 1920x1080 with
    devicePixelRatio 2 (target: at most 2 %); also the game's steps a second and the frames drawn;
  - an animating game at 1920x1080, devicePixelRatio 2: from Enter on the title, the cover
    opening and the four moves of the first-game tutorial dragged with the mouse (bars sliding,
    falling, rows cleared and flying off, rows rising, the glowing bar pulsing), the game's frames
    a second on average and in its slowest second (target: 60), and the main thread's share.
Usage: web-bench.py [RUNS] [PART...] (RUNS default 10; PART: size, first-frame, idle, animating;
all of them by default)
"""
import gzip
import os
import statistics
import sys
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
from bench_results import record  # noqa: E402
from webdriver import (ELEMENT, Failure, build_web, drag_bar, headless_chromium, isolate_network,  # noqa: E402
                       key, missing_tool, one_move, serve, settled, state, stop_cleanly_on_sigterm)

BUDGET = 1_000_000  # bytes, gzipped
FIRST_FRAME_BUDGET = 300  # ms
IDLE_BUDGET = 2.0  # % of the main thread
FPS_TARGET = 60
FILES = ("marrowfen.html", "marrowfen.js", "marrowfen.wasm")
SCREENS = ((450, 800, 1), (1920, 1080, 2))  # CSS width, height, devicePixelRatio
WARM_SECONDS = 8  # on the title before measuring: the first beats set up what later ones reuse
IDLE_WINDOWS, IDLE_SECONDS = 5, 4.8  # two of PLAY's beats each; the median: a busy machine's spikes aside
SETTLE_SECONDS = 30
LOAD_SECONDS = 60

# Samples of the game's loop, every 100 ms: the page's clock and emscripten's frame counter.
START_SAMPLING = """window.benchSamples = [];
window.benchSampler = setInterval(function () {
  benchSamples.push([performance.now(), Browser.mainLoop.currentFrameNumber]);
}, 100);"""
STOP_SAMPLING = "clearInterval(window.benchSampler); return window.benchSamples;"
RENDER_COUNTS = "return JSON.parse(Module.ccall('marrowfen_render_counts', 'string', [], []));"


def sizes(root):
    print(f"{'file':<22}{'bytes':>10}{'gzipped':>10}{'KB gz':>9}")
    total, files = 0, []
    for name in FILES:
        path = os.path.join(root, name)
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, compresslevel=9, mtime=0))
        total += packed
        files.append({"name": name, "bytes": len(data), "gzipped": packed})
        print(f"{name:<22}{len(data):>10}{packed:>10}{packed / 1024:>9.1f}")
    record("web-size", files=files, gzipped=total, budget=BUDGET)
    verdict = "within" if total <= BUDGET else "OVER"
    print(f"{'total':<22}{'':>10}{total:>10}{total / 1024:>9.1f}  {verdict} the budget of {BUDGET} bytes "
          f"({100 * total / BUDGET:.0f} %)")


def first_frames(site, runs):
    times = []
    for _ in range(runs):
        with headless_chromium() as wd:
            wd.s("POST", "/url", {"url": f"{site}/marrowfen.html"})
            times.append(float(wd.wait_for("its first frame", "return window.marrowfenFirstFrame || null;", LOAD_SECONDS)))
    record("web-first-frame", runs=runs, median_ms=statistics.median(times), min_ms=min(times), max_ms=max(times),
           budget_ms=FIRST_FRAME_BUDGET)
    verdict = "within" if statistics.median(times) <= FIRST_FRAME_BUDGET else "OVER"
    print(f"first frame over {runs} runs (ms after navigation start, fresh profile each): median "
          f"{statistics.median(times):.0f}, min {min(times):.0f}, max {max(times):.0f}  {verdict} the "
          f"budget of {FIRST_FRAME_BUDGET} ms")


def busy(wd):
    """The main thread's busy seconds so far, and the page's clock, from DevTools."""
    m = {x["name"]: x["value"] for x in wd.cdp("Performance.getMetrics")["metrics"]}
    return m["TaskDuration"], m["Timestamp"]


def open_title(wd, site, width, height, ratio):
    wd.emulate_screen(width, height, ratio)
    wd.s("POST", "/url", {"url": f"{site}/marrowfen.html"})
    wd.wait_for("its first frame", "return window.marrowfenFirstFrame || null;", LOAD_SECONDS)
    wd.wait_for("the title", "return Module.ccall('marrowfen_print', 'string', ['string'], ['state'])"
                ".indexOf('\"screen\":\"MAIN\"') >= 0;", LOAD_SECONDS)
    wd.cdp("Performance.enable")


def fps_of(samples):
    """Mean frames a second over the samples, and the fewest in any one second of them."""
    (t0, f0), (t1, f1) = samples[0], samples[-1]
    mean = (f1 - f0) / ((t1 - t0) / 1000)
    slowest = mean
    for i, (ta, fa) in enumerate(samples):
        for tb, fb in samples[i + 1:]:
            if tb - ta >= 1000:
                slowest = min(slowest, (fb - fa) / ((tb - ta) / 1000))
                break
    return mean, slowest


def idle_title(site, width, height, ratio):
    shares = []
    with headless_chromium(f"{width},{height}") as wd:
        open_title(wd, site, width, height, ratio)
        time.sleep(WARM_SECONDS)
        counts = wd.js(RENDER_COUNTS)
        wd.js(START_SAMPLING)
        for _ in range(IDLE_WINDOWS):
            before = busy(wd)
            time.sleep(IDLE_SECONDS)
            after = busy(wd)
            shares.append(100 * (after[0] - before[0]) / (after[1] - before[1]))
        samples, counts2 = wd.js(STOP_SAMPLING), wd.js(RENDER_COUNTS)
    share = statistics.median(shares)
    seconds = (samples[-1][0] - samples[0][0]) / 1000
    steps, _ = fps_of(samples)
    drawn = (counts2["frames"] - counts2["skipped"]) - (counts["frames"] - counts["skipped"])
    record("web-idle", width=width, height=height, ratio=ratio, share=share, min_share=min(shares),
           max_share=max(shares), windows=IDLE_WINDOWS, window_seconds=IDLE_SECONDS, steps=steps,
           drawn_per_second=drawn / seconds, target=IDLE_BUDGET)
    verdict = "within" if share <= IDLE_BUDGET else "OVER"
    print(f"idle title at {width}x{height}, devicePixelRatio {ratio} (canvas {width * ratio}x{height * ratio}): "
          f"main thread {share:.2f} % busy (median of {IDLE_WINDOWS} x {IDLE_SECONDS:g} s, {min(shares):.2f} to "
          f"{max(shares):.2f})  {verdict} the target of {IDLE_BUDGET:g} %; {steps:.0f} game steps a second, "
          f"{drawn / seconds:.1f} frames drawn a second (PLAY's beat), the rest not drawn")


def animating(site, width, height, ratio):
    with headless_chromium(f"{width},{height}") as wd:
        open_title(wd, site, width, height, ratio)
        time.sleep(3)  # the page's fade-in and the title's own start are not the game's animation
        canvas = {ELEMENT: wd.s("POST", "/element", {"using": "css selector", "value": "#canvas"})[ELEMENT]}
        before = busy(wd)
        wd.js(START_SAMPLING)
        key(wd, "\ue007")  # Enter: PLAY, and the tutorial on a fresh profile
        st, board = settled(wd, SETTLE_SECONDS)
        moves = 0
        while st["tutorial"] and moves < 4:
            move = one_move(st, board)
            if not move:
                raise Failure("no tutorial move on the board:\n" + board)
            drag_bar(wd, canvas, "mouse", *move)
            st, board = settled(wd, SETTLE_SECONDS)
            moves += 1
        samples, after = wd.js(STOP_SAMPLING), busy(wd)
        still_tutorial = state(wd)["tutorial"]
    if moves == 0 or still_tutorial:
        raise Failure(f"the tutorial was not played through ({moves} moves)")
    seconds = (samples[-1][0] - samples[0][0]) / 1000
    mean, slowest = fps_of(samples)
    share = 100 * (after[0] - before[0]) / (after[1] - before[1])
    record("web-animating", width=width, height=height, ratio=ratio, moves=moves, seconds=seconds, fps=mean,
           slowest_fps=slowest, share=share, target=FPS_TARGET)
    verdict = "meets" if mean >= FPS_TARGET - 1 else "BELOW"
    print(f"animating game at {width}x{height}, devicePixelRatio {ratio} (canvas {width * ratio}x{height * ratio}): "
          f"Enter, the cover opening and {moves} tutorial moves over {seconds:.1f} s: {mean:.1f} frames a second, "
          f"{slowest:.1f} in the slowest second  {verdict} the target of {FPS_TARGET}; main thread {share:.1f} % busy")


def main():
    stop_cleanly_on_sigterm()
    print(isolate_network(), file=sys.stderr)
    args = sys.argv[1:]
    runs = int(args.pop(0)) if args and args[0].isdigit() else 10
    parts = set(args) or {"size", "first-frame", "idle", "animating"}
    unknown = parts - {"size", "first-frame", "idle", "animating"}
    if unknown:
        print(f"unknown part {sorted(unknown)[0]}: size, first-frame, idle or animating")
        return 2
    tool = missing_tool()
    if tool:
        print(f"{tool} is not installed (make web-deps)")
        return 2
    try:
        root = build_web(SOURCE)
        if "size" in parts:
            sizes(root)
        with serve(root) as site:
            if "first-frame" in parts:
                first_frames(site, max(1, runs))
            if "idle" in parts:
                for width, height, ratio in SCREENS:
                    idle_title(site, width, height, ratio)
            if "animating" in parts:
                animating(site, 1920, 1080, 2)
    except Failure as e:
        print(f"FAILED: {e}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
