#!/usr/bin/env python3
"""Runs a scenario script in the browser build and prints what the page shows.

Serves build/web on 127.0.0.1, drives headless Chromium through chromedriver (WebDriver over
HTTP, no other client library), opens marrowfen.html?script=..., waits for the run to end and
prints the page's output; exits with the script's own exit code (3 when the page never
answered). Usage: web-check.py BUILD_WEB_DIR scenarios/NAME.txt
"""
import contextlib
import importlib.util
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request


_spec = importlib.util.spec_from_file_location(
    "serve_web", os.path.join(os.path.dirname(os.path.abspath(__file__)), "serve-web.py"))
serve_web = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(serve_web)


def free_port():
    with contextlib.closing(socket.socket()) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def call(base, method, path, body=None):
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(base + path, data=data, method=method,
                                 headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(req, timeout=60) as r:
        return json.loads(r.read() or b"{}").get("value")


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root, script = sys.argv[1], sys.argv[2]
    driver_bin = shutil.which("chromedriver")
    if not driver_bin:
        print("chromedriver is not installed (make web-deps)", file=sys.stderr)
        return 2
    server = serve_web.make_server(root, free_port(), quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = free_port()
    profile = tempfile.mkdtemp(prefix="marrowfen-chromium-")
    driver = subprocess.Popen([driver_bin, f"--port={port}"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    base = f"http://127.0.0.1:{port}"
    session = None
    try:
        for _ in range(100):
            try:
                call(base, "GET", "/status")
                break
            except OSError:
                time.sleep(0.1)
        caps = {"capabilities": {"alwaysMatch": {"goog:chromeOptions": {
            "args": ["--headless", "--no-sandbox", "--disable-gpu", f"--user-data-dir={profile}",
                     "--window-size=450,800"]}, "goog:loggingPrefs": {"browser": "ALL"}}}}
        session = call(base, "POST", "/session", caps)["sessionId"]
        s = f"/session/{session}"
        url = f"http://127.0.0.1:{server.server_address[1]}/marrowfen.html?script={script}"
        call(base, "POST", s + "/url", {"url": url})
        js = ("var o = document.getElementById('output');"
              "return document.body.dataset.scriptDone ? [o.textContent, o.dataset.exit] : null;")
        for _ in range(1200):
            got = call(base, "POST", s + "/execute/sync", {"script": js, "args": []})
            if got:
                sys.stdout.write(got[0])
                if got[1] != "0":
                    # What the page logged, to see why.
                    for entry in call(base, "POST", s + "/se/log", {"type": "browser"}) or []:
                        print(entry.get("message", ""), file=sys.stderr)
                return int(got[1])
            time.sleep(0.1)
        print("the page did not finish the script", file=sys.stderr)
        return 3
    finally:
        if session:
            with contextlib.suppress(OSError):
                call(base, "DELETE", f"/session/{session}")
        driver.terminate()
        driver.wait()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
