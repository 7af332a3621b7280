#!/usr/bin/env python3
"""The figures of scripts/bench-all.sh: recorded as they are measured, then written into the README.

  bench-summary.py machine            prints and records the machine and the date
  bench-summary.py benchmarks         Google Benchmark's JSON on stdin: prints and records each benchmark
  bench-summary.py perf               `marrowfen perf` lines on stdin: prints the spread, records each run
  bench-summary.py readme RESULTS [README]
                                      writes the tables of RESULTS (the JSON lines the measuring
                                      scripts left, see scripts/bench_results.py) into README.md
                                      between its markers, <!-- bench:NAME --> ... <!-- /bench:NAME -->,
                                      and prints them; a table with nothing measured stays as it was

The README's figures are never typed: `make bench-all` measures them and this script writes them.
"""
import datetime
import json
import os
import platform
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_results import record  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# What the README says of each benchmark it quotes, and the target it must meet (a test of the
# time in seconds, or of a counter), in the README's order.
BENCHMARKS = {
    "BM_EngineFrame": ("engine frame: 300 objects, 60 tweens, 30 routines, step + render pass "
                       "(`marrowfen_bench_engine`)", "< 50 µs", lambda b: b["seconds"] < 50e-6),
    "BM_FullTurn": ("a full turn of the headless Play scene (`marrowfen_bench_board`)",
                    "≥ 120,000 frames/s", lambda b: b["counters"].get("frames/s", 0) >= 120_000),
    "BM_SettlePass": ("one settle pass on a crowded board (`marrowfen_bench_board`)", "< 2 µs",
                      lambda b: b["seconds"] < 2e-6),
    "BM_PlanDelete": ("row deletion plan with bombs (`marrowfen_bench_board`)", "", None),
    "BM_StartSceneToPlay": ("Start scene to the first frame of \"Play\" again in the same process, art "
                            "already drawn (`marrowfen_bench_startup`)", "", None),
    "BM_SaveManagerSave": ("`SaveManager::Save()` of a typical document, with fsync "
                           "(`marrowfen_bench_save`)", "", None),
    "BM_BalanceGames": ("100 bot games on the board rules alone, one core (`marrowfen_bench_balance`)",
                        "≥ 1,000 games/s", lambda b: b["counters"].get("items_per_second", 0) >= 1000),
}
# Counters shown beside a benchmark's time, with how they read.
COUNTERS = {"frames/s": "{:,.0f} frames/s", "x realtime": "{:,.0f}× real time", "frames": "{:,.0f} frames",
            "items_per_second": "{:,.0f} games/s"}
UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def sh(*args):
    try:
        return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, cwd=SOURCE).stdout.strip()
    except OSError:
        return ""


def machine():
    cpu = next((l.split(":", 1)[1].strip() for l in sh("lscpu").splitlines() if l.startswith("Model name")), "unknown")
    with open("/proc/meminfo") as f:
        memory = next(int(l.split()[1]) for l in f if l.startswith("MemTotal")) / 1048576
    with open("/proc/loadavg") as f:
        load = f.read().split()[:3]
    system = platform.freedesktop_os_release().get("PRETTY_NAME", "Linux") if hasattr(platform, "freedesktop_os_release") else "Linux"
    gpu = any(n.startswith("renderD") for n in (os.listdir("/dev/dri") if os.path.isdir("/dev/dri") else []))
    m = dict(date=datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
             commit=sh("git", "rev-parse", "--short", "HEAD") or "unknown", cpu=cpu, cores=os.cpu_count(),
             load=load, memory_gib=round(memory), system=system, kernel=platform.release(), gpu=gpu)
    record("machine", **m)
    print(f"date: {m['date']}, commit {m['commit']}")
    print(f"cpu: {cpu}, {m['cores']} cores available, load average {' '.join(load)}")
    print(f"memory: {m['memory_gib']} GiB; kernel {m['kernel']}; {system}")
    print("gpu render node: " + ("yes" if gpu else "none (software rendering)"))


def benchmarks(text):
    for b in json.loads(text)["benchmarks"]:
        seconds = b["real_time"] * UNITS[b["time_unit"]]
        counters = {k: v for k, v in b.items() if k in COUNTERS}
        record("benchmark", name=b["name"], seconds=seconds, cpu_seconds=b["cpu_time"] * UNITS[b["time_unit"]],
               counters=counters)
        extra = "; ".join(COUNTERS[k].format(v) for k, v in counters.items())
        print(f"{b['name']}: {duration(seconds)} a run ({duration(b['cpu_time'] * UNITS[b['time_unit']])} of CPU)"
              + (f"; {extra}" if extra else ""))


def perf(text):
    runs = [json.loads(line) for line in text.splitlines() if line.strip()]
    for r in runs:
        record("perf", **r)
    print(perf_rows(runs)[-1][1])


def duration(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-6:.2g} µs"


def span(values, digits, unit=""):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a"
    lo, hi = f"{min(values):,.{digits}f}", f"{max(values):,.{digits}f}"
    return (lo if lo == hi else f"{lo}–{hi}") + unit


def plural(n, word):
    return f"{n:,} {word}" + ("" if n == 1 else "s")


def met(ok):
    return "" if ok is None else (" (met)" if ok else " (**not met**)")


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def window_block(records):
    rows = []
    for r in records:
        label = r["size"] + (f" with `SDL_RENDER_DRIVER={r['renderer']}`" if r["renderer"] else "")
        # The targets hold for the window a player gets by default, at the phone-like size.
        targeted = r["size"] == "450x800" and not r["renderer"]
        check = (lambda ok: met(ok)) if targeted else (lambda ok: "")
        idle = ", ".join(f"{name} {value:.1f}%" for name, value in r["idle"].items()) or "not measured"
        exits = " / ".join(f"{r['exit_ms'][how]:.0f} ms (max {r['exit_max_ms'][how]:.0f})" for how in ("SIGTERM", "close"))
        rows.append([label + (" (targets)" if targeted else ""), f"{r['mapped_ms']:.0f} ms" + check(r["mapped_ms"] <= 60),
                     f"{r['rss_mb']:.1f} MB" + check(r["rss_mb"] <= 40),
                     ", ".join(os.path.basename(g) for g in r["gl"]) or "none", idle,
                     exits + check(max(r["exit_max_ms"].values()) <= 100), r["runs"]])
    seconds = sorted({f"{r['idle_seconds']:g}" for r in records})
    return (table(["Window build", "Launch to window mapped (target ≤ 60 ms)", "Resident memory on the title "
                   "(target ≤ 40 MB)", "OpenGL libraries mapped", f"Idle CPU, % of one core over {'/'.join(seconds)} s",
                   "Exit after SIGTERM / the window closed, saves done (target ≤ 100 ms)", "Runs"], rows))


def benchmark_block(records):
    by_name = {r["name"]: r for r in records}
    rows = []
    for name in list(BENCHMARKS) + [n for n in by_name if n not in BENCHMARKS]:
        if name not in by_name:
            continue
        b = by_name[name]
        what, target, check = BENCHMARKS.get(name, (f"`{name}`", "", None))
        result = f"{duration(b['seconds'])} ({duration(b['cpu_seconds'])} of CPU)"
        extra = ", ".join(COUNTERS[k].format(v) for k, v in b["counters"].items())
        rows.append([what, name, result + (f"; {extra}" if extra else ""), target + met(check(b) if check else None)])
    return table(["Measurement", "Benchmark", "Time a run", "Target"], rows)


def perf_rows(runs):
    targets = {}
    for r in runs:
        for k, v in r["targets_met"].items():
            targets[k] = targets.get(k, True) and v
    p = lambda k, d, u="": span([r.get(k) for r in runs], d, u)  # noqa: E731
    rows = [
        ["first frame of \"Play\", from static initialisation", p("first_play_frame_ms", 0, " ms"),
         "≤ 100 ms" + met(targets.get("first_frame_100ms"))],
        ["frame time p50 / p99 / max", f"{p('frame_ms_p50', 4)} / {p('frame_ms_p99', 3)} / {p('frame_ms_max', 1)} ms",
         "p99 ≤ 0.5 ms" + met(targets.get("p99_0_5ms"))],
        ["simulated frames per second (steps alone)", f"{p('sim_fps', 0)}, {p('realtime_factor', 0)}× real time",
         "≥ 2,000×" + met(targets.get("realtime_2000x"))],
        ["frames per second with the render pass", p("fps_with_render", 0), ""],
        ["peak resident memory", p("peak_rss_mb", 1, " MB"), "≤ 40 MB" + met(targets.get("rss_40mb"))],
        ["binary, stripped", f"{p('binary_bytes', 0)} bytes, {p('stripped_bytes', 0)} stripped",
         "≤ 2,300,000 bytes stripped" + met(targets.get("stripped_2_3mb"))],
    ]
    growth = [r.get("rss_growth_after_100k_mb") for r in runs]
    if any(g is not None for g in growth):
        rows.append(["peak memory growth after 100,000 frames", span(growth, 1, " MB"),
                     "≤ 2 MB" + met(targets.get("flat_memory_2mb"))])
    missed = [k for k, v in targets.items() if not v]
    summary = (f"perf ({plural(len(runs), 'run')} of {runs[-1]['frames']:,} frames): " + "; ".join(f"{a} {b}" for a, b, _ in rows)
               + "; " + (f"targets NOT met: {', '.join(missed)}" if missed else "every target met"))
    return rows + [("summary", summary, "")]


def perf_block(records):
    rows = perf_rows(records)[:-1]
    frames = sorted({r["frames"] for r in records})
    return (f"{plural(len(records), 'run')} of {'/'.join(f'{f:,}' for f in frames)} frames:\n\n"
            + table(["Figure", "Measured", "Target"], rows))


def memory_block(records):
    rows = [[r["tool"], r["short"], r["long"], f"{r['peak_short_mb']:.1f} MB", f"{r['peak_long_mb']:.1f} MB",
             f"{r['growth_mb']:+.1f} MB" + met(r["growth_mb"] <= r["limit_mb"]), f"{r['seconds']:.0f} s"] for r in records]
    return table(["Tool", "Short run", "Long run", "Peak, short", "Peak, long", "Growth (≤ 2 MB)", "Long run's time"], rows)


def web_block(by_part):
    out = []
    for r in by_part.get("web-size", [])[-1:]:
        rows = [[f"`{f['name']}`", f"{f['bytes']:,}", f"{f['gzipped']:,}"] for f in r["files"]]
        rows.append(["total", "", f"{r['gzipped']:,} ({r['gzipped'] / 1024:.0f} KB, "
                     f"{100 * r['gzipped'] / r['budget']:.0f} % of the 1 MB budget)"])
        out.append(table(["File", "Bytes", "Gzipped"], rows))
    rows = []
    for r in by_part.get("web-first-frame", [])[-1:]:
        rows.append([f"first frame, {plural(r['runs'], 'page load')}", f"median {r['median_ms']:.0f} ms (min {r['min_ms']:.0f}, "
                     f"max {r['max_ms']:.0f})", f"≤ {r['budget_ms']} ms" + met(r["median_ms"] <= r["budget_ms"])])
    for r in by_part.get("web-idle", []):
        rows.append([f"idle title, {r['width']}x{r['height']}, devicePixelRatio {r['ratio']} (canvas "
                     f"{r['width'] * r['ratio']}x{r['height'] * r['ratio']})",
                     f"main thread {r['share']:.2f} % busy (median of {r['windows']} × {r['window_seconds']:g} s, "
                     f"{r['min_share']:.2f}–{r['max_share']:.2f}); {r['steps']:.0f} game steps and "
                     f"{r['drawn_per_second']:.1f} frames drawn a second",
                     f"≤ {r['target']:g} %" + met(r["share"] <= r["target"])])
    for r in by_part.get("web-animating", []):
        rows.append([f"animating game, {r['width']}x{r['height']}, devicePixelRatio {r['ratio']} (canvas "
                     f"{r['width'] * r['ratio']}x{r['height'] * r['ratio']})",
                     f"{r['fps']:.1f} frames a second, {r['slowest_fps']:.1f} in the slowest second, over "
                     f"{r['seconds']:.0f} s and {plural(r['moves'], 'tutorial move')}; main thread {r['share']:.0f} % busy",
                     f"{r['target']} frames a second" + met(r["fps"] >= r["target"] - 1)])
    if rows:
        out.append(table(["Measurement", "Result", "Target"], rows))
    return "\n\n".join(out)


def machine_block(m):
    return (f"Last measured on {m['date']} at commit `{m['commit']}`, on: {m['cpu']}, {m['cores']} cores "
            f"available (load average {' '.join(m['load'])} at the start), {m['memory_gib']} GiB, {m['system']}, "
            f"kernel {m['kernel']}, " + ("a GPU render node." if m["gpu"] else "no GPU (software rendering).")
            + " Each table says when it was measured; a part left out (`SKIP`) keeps its older figures.")


def readme(results, path):
    by_part = {}
    with open(results) as f:
        for line in f:
            if line.strip():
                r = json.loads(line)
                by_part.setdefault(r["part"], []).append(r)
    m = (by_part.get("machine") or [None])[-1]
    stamp = (f"Measured {m['date']}, commit `{m['commit']}`." if m else
             f"Measured {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M UTC}, commit "
             f"`{sh('git', 'rev-parse', '--short', 'HEAD') or 'unknown'}`.")
    blocks = {}
    if m:
        blocks["machine"] = machine_block(m)
    if "window" in by_part:
        blocks["window"] = window_block(by_part["window"]) + "\n\n" + stamp
    if "benchmark" in by_part:
        blocks["benchmarks"] = benchmark_block(by_part["benchmark"]) + "\n\n" + stamp
    if "perf" in by_part:
        blocks["perf"] = perf_block(by_part["perf"]) + "\n\n" + stamp
    if "memory" in by_part:
        blocks["memory"] = memory_block(by_part["memory"]) + "\n\n" + stamp
    if any(p.startswith("web-") for p in by_part):
        blocks["web"] = web_block(by_part) + "\n\n" + stamp
    with open(path) as f:
        text = f.read()
    for name, body in blocks.items():
        pattern = re.compile(rf"(<!-- bench:{name} -->\n).*?(\n<!-- /bench:{name} -->)", re.S)
        if not pattern.search(text):
            sys.exit(f"{path} has no <!-- bench:{name} --> ... <!-- /bench:{name} --> to write into")
        text = pattern.sub(lambda x: x.group(1) + body + x.group(2), text)
        print(f"<!-- bench:{name} -->\n{body}\n")
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)
    print(f"{path}: {', '.join(blocks) or 'nothing measured, nothing'} written")


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "machine":
        machine()
    elif command in ("benchmarks", "perf"):
        {"benchmarks": benchmarks, "perf": perf}[command](sys.stdin.read())
    elif command == "readme" and len(sys.argv) in (3, 4):
        readme(sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else os.path.join(SOURCE, "README.md"))
    else:
        sys.exit(__doc__)
