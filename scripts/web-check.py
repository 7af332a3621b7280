#!/usr/bin/env python3
"""Runs a scenario script in the browser build and prints what the page shows.

Serves build/web on 127.0.0.1, drives headless Chromium through chromedriver (WebDriver over
HTTP, no other client library), opens marrowfen.html?script=..., waits for the run to end and
prints the page's output; exits with the script's own exit code (3 when the page never
answered). Usage: web-check.py BUILD_WEB_DIR scenarios/NAME.txt
"""
import os
import shutil
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Failure, chromium, headless_chromium, serve, isolate_network, stop_cleanly_on_sigterm  # noqa: E402


def main():
    stop_cleanly_on_sigterm()
    print(isolate_network(), file=sys.stderr)
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root, script = sys.argv[1], sys.argv[2]
    for tool, found in (("chromedriver", shutil.which("chromedriver")), ("chromium", chromium())):
        if not found:
            print(f"{tool} is not installed (make web-deps)", file=sys.stderr)
            return 2
    try:
        with serve(root) as site, headless_chromium() as wd:
            wd.s("POST", "/url", {"url": f"{site}/marrowfen.html?script={script}"})
            text, code = wd.wait_for("the end of the script", (
                "var o = document.getElementById('output');"
                "return document.body.dataset.scriptDone ? [o.textContent, o.dataset.exit] : null;"), 120)
            sys.stdout.write(text)
            if code != "0":
                wd.dump_log(sys.stderr)  # what the page logged, to see why
            return int(code)
    except Failure as e:
        print(e, file=sys.stderr)
        return 3


if __name__ == "__main__":
    sys.exit(main())
