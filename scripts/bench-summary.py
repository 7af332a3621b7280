#!/usr/bin/env python3
"""Lines for scripts/bench-all.sh's summary, from what a benchmark printed on stdin.

  bench-summary.py benchmarks   Google Benchmark's JSON: one line per benchmark, its time and counters
  bench-summary.py perf         `marrowfen perf` lines: the spread of each figure over the runs
"""
import json
import sys

SKIP = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations", "real_time",
        "cpu_time", "time_unit", "family_index", "per_family_instance_index", "aggregate_name", "aggregate_unit",
        "label"}


def benchmarks(text):
    for b in json.loads(text)["benchmarks"]:
        extra = ", ".join(f"{k} {v:,.2f}" for k, v in b.items() if k not in SKIP and isinstance(v, (int, float)))
        unit = b["time_unit"]
        line = f"{b['name']}: {b['real_time']:.3g} {unit} a run ({b['cpu_time']:.3g} {unit} of CPU)"
        print(line + (f"; {extra}" if extra else ""))


def perf(text):
    runs = [json.loads(line) for line in text.splitlines() if line.strip()]

    def span(key, digits=2):
        values = [r[key] for r in runs if r.get(key) is not None]
        if not values:
            return "n/a"
        lo, hi = f"{min(values):,.{digits}f}", f"{max(values):,.{digits}f}"
        return lo if lo == hi else f"{lo}-{hi}"

    targets = runs[-1]["targets_met"]
    missed = [k for k, v in targets.items() if not v]
    print(f"perf ({len(runs)} runs of {runs[-1]['frames']:,} frames): first Play frame {span('first_play_frame_ms', 0)} ms; "
          f"frame p50 / p99 / max {span('frame_ms_p50', 4)} / {span('frame_ms_p99', 3)} / {span('frame_ms_max', 1)} ms; "
          f"sim fps {span('sim_fps', 0)} ({span('realtime_factor', 0)}x real time); with render "
          f"{span('fps_with_render', 0)}; peak RSS {span('peak_rss_mb', 1)} MB; binary {span('binary_bytes', 0)} bytes, "
          f"stripped {span('stripped_bytes', 0)}; " + (f"targets NOT met: {', '.join(missed)}" if missed else
                                                       "every target met"))


if __name__ == "__main__":
    {"benchmarks": benchmarks, "perf": perf}[sys.argv[1]](sys.stdin.read())
