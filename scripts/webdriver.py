"""Headless Chromium through chromedriver, WebDriver over plain HTTP with no client library,
and the browser build served on 127.0.0.1: what the browser test and the browser benchmark share.
"""
import contextlib
import ctypes
import fcntl
import importlib.util
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

CHROMIUM_NAMES = ("chromium", "chromium-browser", "google-chrome")
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"  # WebDriver's key for an element reference


class Failure(Exception):
    pass


def stop_cleanly_on_sigterm():
    """A SIGTERM (a test's timeout) ends the script through its `finally` blocks, so the browser,
    chromedriver and the server it started end with it."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))


def isolate_network():
    """Moves this process, and all it starts from now on, into a network namespace of its own
    with only the loopback up, where the machine allows it (root, or user namespaces): the page,
    the server, chromedriver and the browser all live on 127.0.0.1, so nothing can leave the
    machine. Call it first, while the process has one thread. Returns a line saying what it did."""
    clone_newnet, clone_newuser = 0x40000000, 0x10000000
    libc = ctypes.CDLL(None, use_errno=True)
    uid, gid = os.geteuid(), os.getegid()
    if libc.unshare(clone_newnet) != 0:
        if libc.unshare(clone_newuser | clone_newnet) != 0:
            return ("network: no namespace of its own here (needs root or user namespaces); "
                    "the browser's background networking is off")
        # The same user inside as outside, so the browser runs as it would have.
        for name, text in (("setgroups", "deny"), ("uid_map", f"{uid} {uid} 1"), ("gid_map", f"{gid} {gid} 1")):
            with open(f"/proc/self/{name}", "w") as f:
                f.write(text)
    # A new namespace's loopback is down: bring it up (SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP).
    with contextlib.closing(socket.socket(socket.AF_INET, socket.SOCK_DGRAM)) as s:
        ifreq = struct.pack("16sH22x", b"lo", 0)
        flags = struct.unpack("16sH22x", fcntl.ioctl(s, 0x8913, ifreq))[1]
        fcntl.ioctl(s, 0x8914, struct.pack("16sH22x", b"lo", flags | 0x1))
    return "network: a namespace of its own with only the loopback"


def free_port():
    with contextlib.closing(socket.socket()) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def chromium():
    return next((shutil.which(n) for n in CHROMIUM_NAMES if shutil.which(n)), None)


def missing_tool():
    """The first browser tool that is not installed, by name, or None."""
    if not shutil.which("emcc"):
        return "emcc (emscripten)"
    if not chromium():
        return "chromium"
    if not shutil.which("chromedriver"):
        return "chromedriver"
    return None


@contextlib.contextmanager
def serve(root):
    """The folder on 127.0.0.1 at a free port, with the headers the page's threads need; yields its address."""
    found = importlib.util.spec_from_file_location(
        "serve_web", os.path.join(os.path.dirname(os.path.abspath(__file__)), "serve-web.py"))
    serve_web = importlib.util.module_from_spec(found)
    found.loader.exec_module(serve_web)
    httpd = serve_web.make_server(root, free_port(), quiet=True)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    try:
        yield f"http://127.0.0.1:{httpd.server_address[1]}"
    finally:
        httpd.shutdown()
        httpd.server_close()


class WebDriver:
    """The few WebDriver calls the browser scripts need."""

    def __init__(self, base):
        self.base = base
        self.session = None

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=120) as r:
                return json.loads(r.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            raise Failure(f"WebDriver {method} {path}: {e.read().decode(errors='replace')[:500]}") from None

    def s(self, method, path, body=None):
        return self.call(method, f"/session/{self.session}{path}", body)

    def js(self, script, *args):
        return self.s("POST", "/execute/sync", {"script": script, "args": list(args)})

    def frames(self, n=3):
        """Returns once the page has drawn n more animation frames: the game's loop runs on them."""
        self.s("POST", "/execute/async", {"script": (
            "var n = arguments[0], done = arguments[arguments.length - 1];"
            "(function next() { if (n-- <= 0) done(true); else requestAnimationFrame(next); })();"),
            "args": [n]})

    def cdp(self, command, params=None):
        """A DevTools command through chromedriver; its result."""
        return self.s("POST", "/goog/cdp/execute", {"cmd": command, "params": params or {}})

    def emulate_screen(self, width, height, pixel_ratio):
        """The page's viewport exactly width x height CSS pixels on a screen of that
        devicePixelRatio (the window's own size has the browser's frame around it)."""
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": pixel_ratio, "mobile": False})

    def act(self, source):
        self.s("POST", "/actions", {"actions": [source]})

    def wait_for(self, what, script, seconds):
        """Polls `script` until it returns something true; a ceiling for a page that hangs, not a timing."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            got = self.js(script)
            if got:
                return got
            time.sleep(0.05)
        self.dump_log()
        raise Failure(f"the page did not get to {what} within {seconds} s")

    def dump_log(self, file=sys.stdout):
        with contextlib.suppress(Failure, OSError):
            for entry in self.s("POST", "/se/log", {"type": "browser"}) or []:
                print("page:", entry.get("message", ""), file=file)


@contextlib.contextmanager
def headless_chromium(window="450,800"):
    """A chromedriver with one headless Chromium session on a fresh profile; all of it ends after."""
    profile = tempfile.mkdtemp(prefix="marrowfen-chromium-")
    port = free_port()
    # A process group of its own, so the browsers it starts go with it whatever happens.
    driver = subprocess.Popen([shutil.which("chromedriver"), f"--port={port}"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
    wd = WebDriver(f"http://127.0.0.1:{port}")
    try:
        deadline = time.monotonic() + 60
        while True:
            try:
                wd.call("GET", "/status")
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise Failure("chromedriver did not answer") from None
                time.sleep(0.1)
        args = [
            # A container's /dev/shm is often too small for the renderer: use /tmp instead.
            "--headless", "--disable-gpu", "--disable-dev-shm-usage",
            # Nothing of the browser's own goes on the network: no updates, sync, metrics or probes.
            "--disable-background-networking", "--disable-component-update", "--no-first-run",
            "--disable-sync", "--disable-domain-reliability", "--metrics-recording-only",
            # No name is looked up but the loopback's: the page is on 127.0.0.1.
            "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1", "--remote-debugging-pipe",
            f"--user-data-dir={profile}", f"--window-size={window}"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root with its sandbox on
        caps = {"capabilities": {"alwaysMatch": {
            "goog:chromeOptions": {"binary": chromium(), "args": args},
            "goog:loggingPrefs": {"browser": "ALL"}}}}
        wd.session = wd.call("POST", "/session", caps)["sessionId"]
        yield wd
    finally:
        if wd.session:
            with contextlib.suppress(Failure, OSError):
                wd.call("DELETE", f"/session/{wd.session}")
        with contextlib.suppress(ProcessLookupError):
            os.killpg(driver.pid, signal.SIGTERM)
        driver.wait()
        shutil.rmtree(profile, ignore_errors=True)


def build_web(source, jobs=4):
    """`cmake --preset web` and its build, incremental; the output's tail on failure."""
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    for cmd in (["cmake", "--preset", "web"], ["cmake", "--build", "build/web", f"-j{jobs}"]):
        r = subprocess.run(cmd, cwd=source, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            print(r.stdout[-4000:])
            raise Failure(f"the web build failed: {' '.join(cmd)} (exit {r.returncode})")
    return os.path.join(source, "build", "web")


# The game page: what a script would print of it, and playing it as a player does.

def printed(wd, what):
    return wd.js("return Module.ccall('marrowfen_print', 'string', ['string'], [arguments[0]]);", what)


def state(wd):
    return json.loads(printed(wd, "state"))


def one_move(st, board):
    """(x, y, to): in the tutorial the glowing bar to its outline, else any bar one column aside."""
    if st["tutorial"]:
        if not st["target"]:
            return None
        tx, ty = st["target"]
        for cell in st["glow"]:
            if cell and cell[1] == ty:
                return cell[0], ty, tx
        return None
    for line in board.splitlines():
        label, _, row = line.strip().partition(" ")  # rows under 10 are printed with a space first
        if not label.strip().isdigit():
            continue
        y = int(label)
        for x, c in enumerate(row):
            if c == ".":
                continue
            start = x == 0 or row[x - 1] != c
            end = x + 1 == len(row) or row[x + 1] != c
            if start and x > 0 and row[x - 1] == ".":
                return x, y, x - 1
            if end and x + 1 < len(row) and row[x + 1] == ".":
                first = x
                while first > 0 and row[first - 1] == c:
                    first -= 1
                return first, y, first + 1
    return None


def page_point(wd, x, y):
    """Board cell (x, y) in the page's CSS pixels, and the canvas's centre."""
    sx, sy, w, h = json.loads(wd.js(
        "return Module.ccall('marrowfen_cell_to_screen', 'string', ['number', 'number'], arguments);", x, y))
    left, top, cw, ch = wd.js("var r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")
    return (left + sx * cw / w, top + sy * ch / h), (left + cw / 2, top + ch / 2)


def drag_bar(wd, canvas, kind, x, y, to):
    """Down on cell (x, y), four moves to column `to`, up, each in frames of its own: the mouse
    with WebDriver pointer actions, a finger with Chromium's touch events (chromedriver forgets a
    touch pointer between action calls, so its steps could not wait for frames)."""
    (fx, fy), (cx, cy) = page_point(wd, x, y)
    (tx, ty), _ = page_point(wd, to, y)
    path = [(fx + (tx - fx) * i / 4, fy + (ty - fy) * i / 4) for i in range(5)]

    def mouse(*actions):
        wd.act({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": list(actions)})
        wd.frames()

    def touch(kind, points):
        wd.s("POST", "/goog/cdp/execute", {"cmd": "Input.dispatchTouchEvent",
                                           "params": {"type": kind, "touchPoints": points}})
        wd.frames()

    for i, (px, py) in enumerate(path):
        at = {"type": "pointerMove", "duration": 0, "origin": canvas, "x": round(px - cx), "y": round(py - cy)}
        if kind == "touch":
            touch("touchStart" if i == 0 else "touchMove", [{"x": px, "y": py}])
        elif i == 0:
            mouse(at, {"type": "pointerDown", "button": 0})
        else:
            mouse(at)
    if kind == "mouse":
        mouse({"type": "pointerUp", "button": 0})
    else:
        touch("touchEnd", [])


def key(wd, value):
    for kind in ("keyDown", "keyUp"):
        wd.act({"type": "key", "id": "keyboard", "actions": [{"type": kind, "value": value}]})
        wd.frames()


def settled(wd, seconds):
    """Waits until the game waits for the player (as a script's `idle` does); its state and board."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if wd.js("return Module.ccall('marrowfen_idle', 'number', [], []);"):
            return state(wd), printed(wd, "board")
        wd.frames(5)
    raise Failure(f"the game did not wait for the player within {seconds} s")
