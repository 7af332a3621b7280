#!/usr/bin/env python3
"""scripts/bench-summary.py writing recorded figures into a README between its markers."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCRIPT = os.path.join(ROOT, "scripts", "bench-summary.py")

MACHINE = {"part": "machine", "date": "2027-01-02 10:00 UTC", "commit": "abc1234", "cpu": "Test CPU", "cores": 2,
           "load": ["0.10", "0.20", "0.30"], "memory_gib": 8, "system": "Debian", "kernel": "6.1", "gpu": False}
PERF = {"part": "perf", "first_play_frame_ms": 40.0, "frames": 10000, "frame_ms_p50": 0.005, "frame_ms_p99": 0.25,
        "frame_ms_max": 2.0, "sim_fps": 150000.0, "fps_with_render": 90000.0, "realtime_factor": 2500.0,
        "peak_rss_mb": 19.0, "rss_growth_after_100k_mb": None, "binary_bytes": 2800000, "stripped_bytes": 2400000,
        "targets_met": {"first_frame_100ms": True, "p99_0_5ms": True, "realtime_2000x": True, "rss_40mb": True,
                        "flat_memory_2mb": True, "stripped_2_3mb": False}}
# One record of every part the README has a table for.
EVERY_PART = [
    MACHINE, PERF,
    {"part": "window", "size": "450x800", "renderer": None, "runs": 5, "mapped_ms": 30.0, "rss_mb": 29.0, "gl": [],
     "idle": {"title": 0.8}, "idle_seconds": 10, "exit_ms": {"SIGTERM": 30, "close": 31},
     "exit_max_ms": {"SIGTERM": 40, "close": 41}},
    {"part": "benchmark", "name": "BM_EngineFrame", "seconds": 23e-6, "cpu_seconds": 23e-6, "counters": {}},
    {"part": "memory", "tool": "perf", "short": "100,000 frames", "long": "10,000,000 frames", "peak_short_mb": 19.0,
     "peak_long_mb": 19.2, "growth_mb": 0.2, "limit_mb": 2.0, "seconds": 300},
    {"part": "web-first-frame", "runs": 10, "median_ms": 160, "min_ms": 136, "max_ms": 208, "budget_ms": 300},
]
BLOCKS = ("machine", "window", "benchmarks", "perf", "memory", "web")


def block(name, body="old figures"):
    return f"<!-- bench:{name} -->\n{body}\n<!-- /bench:{name} -->\n"


class BenchSummary(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="bench-summary-")
        self.readme = os.path.join(self.dir, "README.md")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, records, text):
        results = os.path.join(self.dir, "results.jsonl")
        with open(results, "w") as f:
            f.write("".join(json.dumps(r) + "\n" for r in records))
        with open(self.readme, "w") as f:
            f.write(text)
        return results

    def run_readme(self, results):
        r = subprocess.run([sys.executable, SCRIPT, "readme", results, self.readme], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
        with open(self.readme) as f:
            return r.returncode, f.read()

    def test_blocks_measured_are_replaced_and_the_rest_is_kept(self):
        text = ("# Title\n\nprose before\n\n" + block("machine") + block("perf") + "\nprose between\n\n" + block("memory")
                + "\nthe end\n")
        results = self.write([MACHINE, PERF], text)
        code, first = self.run_readme(results)
        self.assertEqual(code, 0)
        self.assertNotIn("old figures\n<!-- /bench:perf -->", first)
        self.assertIn("| first frame of \"Play\", from static initialisation | 40 ms | ≤ 100 ms (met) |", first)
        self.assertIn("(**not met**)", first)  # 2.4 MB stripped misses its target and says so
        self.assertIn("Measured 2027-01-02 10:00 UTC, commit `abc1234`.", first)
        self.assertIn(block("memory"), first)  # nothing measured: kept as it was
        self.assertIn("<!-- bench:machine -->\nLast measured on 2027-01-02 10:00 UTC at commit `abc1234`", first)
        for prose in ("# Title\n\nprose before\n\n<!-- bench:machine -->\n", "\n<!-- /bench:perf -->\n\nprose between\n",
                      "\nthe end\n"):
            self.assertIn(prose, first)
        # A second run writes the same, it does not add to what the first wrote.
        code, second = self.run_readme(results)
        self.assertEqual((code, second), (0, first))

    def test_a_missing_marker_is_refused_and_the_readme_left_alone(self):
        text = "# Title\n\n" + block("memory")
        code, after = self.run_readme(self.write([PERF], text))
        self.assertNotEqual(code, 0)
        self.assertEqual(after, text)

    def test_the_project_readme_has_a_place_for_every_table(self):
        shutil.copy(os.path.join(ROOT, "README.md"), self.readme)
        results = os.path.join(self.dir, "results.jsonl")
        with open(results, "w") as f:
            f.write("".join(json.dumps(r) + "\n" for r in EVERY_PART))
        code, after = self.run_readme(results)
        self.assertEqual(code, 0)
        for name in BLOCKS:
            self.assertIn(f"<!-- bench:{name} -->\n", after, name)
        self.assertIn("on: Test CPU, 2 cores available", after)


if __name__ == "__main__":
    unittest.main()
