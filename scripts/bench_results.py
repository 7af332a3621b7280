"""Where the measuring scripts leave their figures for the README.

When BENCH_RESULTS names a file (scripts/bench-all.sh sets it), each measurement is appended to it
as one JSON object a line, {"part": ..., ...}; scripts/bench-summary.py turns them into the
README's tables. Without it nothing is written.
"""
import json
import os


def record(part, **fields):
    path = os.environ.get("BENCH_RESULTS")
    if not path:
        return
    with open(path, "a") as f:
        f.write(json.dumps({"part": part, **fields}) + "\n")
