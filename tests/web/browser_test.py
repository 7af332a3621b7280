#!/usr/bin/env python3
"""The browser build in headless Chromium, against the native game.

Builds build/web (incremental), serves it on 127.0.0.1 and drives Chromium through
chromedriver (WebDriver over plain HTTP, no client library):
  1. every scenario script named on the command line prints the same `print hash` in the page
     (?script=scenarios/NAME.txt) as the native runner;
  2. the game page draws a first frame, Enter starts a game (the tutorial, on a fresh profile),
     a bar dragged with the mouse (WebDriver pointer actions on the canvas) and one dragged with
     a finger each move the board, and the board ends as the native runner's after the same
     drags;
  3. after those frames, drawn only where they changed, the canvas is what a whole drawing of
     the same frame gives;
  4. a screenshot of it (OUT/browser-game.png) is not one flat colour;
  5. progress outlives the page, and damaged stored entries (a bad date, a number, no contents,
     a folder for .lock, no file store at all) are kept aside while the rest is read and saving
     goes on; without IndexedDB the page says that progress is not kept;
  6. a start that fails (opened as a file, marrowfen.wasm missing or cut short) says why;
  7. scripts of megabytes run in the page as natively, and one over 64 MiB is refused the same way;
  8. a gamepad the page sees plays, F11 puts the canvas in full screen, and the day's game
     played to its end in the page hands over a recording the native build verifies;
  9. the page's console has the game's log lines at their own levels and no failed request (the
     icon is in the page); Backspace is a back key; on the title it asks no QUIT question (a page
     cannot close its tab), only says how to leave.
Exits 77 with one line when emcc, chromium or chromedriver is missing.

Usage: browser_test.py --source DIR --native MARROWFEN --out DIR SCRIPT.txt...
"""
import argparse
import base64
import contextlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from webdriver import (ELEMENT, Failure, build_web, drag_bar, headless_chromium, isolate_network,  # noqa: E402
                       key, missing_tool, one_move, page_point, printed, serve, settled, state,
                       stop_cleanly_on_sigterm)

SKIP = 77
# Generous ceilings on waiting for the page; a healthy run stays far below them.
LOAD_SECONDS = 60
SETTLE_SECONDS = 30


def native_output(native, script):
    r = subprocess.run([native, "--quiet", "script", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise Failure(f"the native run of {script} failed (exit {r.returncode}): {r.stderr.strip()}")
    return r.stdout


def last_line(text):
    lines = [l for l in text.splitlines() if l.strip()]
    return lines[-1].strip() if lines else ""


def check_scripts(wd, site, source, native, scripts):
    for name in scripts:
        want = last_line(native_output(native, os.path.join(source, "tests", "scenarios", name)))
        if not re.fullmatch(r"[0-9a-f]{16}", want):
            raise Failure(f"{name} does not end with `print hash` natively: {want!r}")
        wd.s("POST", "/url", {"url": f"{site}/marrowfen.html?script=scenarios/{name}"})
        text, code = wd.wait_for(f"the end of {name}", (
            "var o = document.getElementById('output');"
            "return document.body.dataset.scriptDone ? [o.textContent, o.dataset.exit] : null;"), LOAD_SECONDS)
        got = last_line(text)
        if code != "0" or got != want:
            sys.stdout.write(text)
            raise Failure(f"{name}: the page printed hash {got!r} (exit {code}), the native runner {want!r}")
        print(f"{name}: the same hash natively and in the browser, {want}")


def png_colours(data, limit=64):
    """Distinct colours of an 8-bit, non-interlaced PNG (what Chromium's screenshots are), up to limit."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("the screenshot is no PNG")
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = head
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or not channels or interlace:
        raise Failure(f"unexpected screenshot format: depth {depth}, colour type {colour}, interlace {interlace}")
    raw, stride = zlib.decompress(idat), width * channels
    prev, colours = bytearray(stride), set()
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(0, stride, channels * 7):
            colours.add(bytes(line[x:x + 3]))
        if len(colours) >= limit:
            break
        prev = line
    return len(colours)


def check_game(wd, site, native, out):
    wd.s("POST", "/url", {"url": f"{site}/marrowfen.html"})
    first = wd.wait_for("its first frame", "return window.marrowfenFirstFrame || null;", LOAD_SECONDS)
    print(f"first frame {first:.0f} ms after navigation start")
    wd.wait_for("the title", "return Module.ccall('marrowfen_print', 'string', ['string'], ['state'])"
                ".indexOf('\"screen\":\"MAIN\"') >= 0;", LOAD_SECONDS)
    check_console(wd)
    check_title_back(wd)
    key(wd, "\ue007")  # Enter: PLAY
    st, before = settled(wd, SETTLE_SECONDS)
    if st["screen"] != "PLAY":
        raise Failure(f"Enter on the title did not start a game: screen {st['screen']}")
    # The key was the player's first gesture: sound is unlocked and the game's clips reached WebAudio.
    sound = wd.js("var a = Module.sound; return a ? [a.unlocked, Object.keys(a.buffers).length] : null;")
    if not sound or not sound[0] or sound[1] == 0:
        raise Failure(f"no sound after the first key (unlocked, clips sent): {sound}")
    print(f"sound unlocked by the first key, {sound[1]} clip(s) sent to WebAudio")
    canvas = {ELEMENT: wd.s("POST", "/element", {"using": "css selector", "value": "#canvas"})[ELEMENT]}
    tutorial, moves = st["tutorial"], []
    for kind in ("mouse", "touch"):
        move = one_move(st, before)
        if not move:
            raise Failure("no bar to move on the board:\n" + before)
        moves.append(move)
        drag_bar(wd, canvas, kind, *move)
        st, after = settled(wd, SETTLE_SECONDS)
        if after == before:
            raise Failure(f"a {kind} drag of the bar at {move[0]},{move[1]} to column {move[2]} left the board "
                          f"as it was:\n{before}")
        print(f"a {kind} drag of the bar at {move[0]},{move[1]} to column {move[2]}: the board changed")
        before = after
    os.makedirs(out, exist_ok=True)
    # The tutorial's rows are fixed, whatever the page's seed: the native game must agree.
    if tutorial:
        script = os.path.join(out, "browser-moves.txt")
        with open(script, "w") as f:
            f.write("start\n" + "".join(f"drag {x} {y} {to}\n" for x, y, to in moves) + "print board\n")
        want = native_output(native, script)
        if want != after:
            raise Failure(f"after the same drags the page's board is\n{after}and the native runner's\n{want}")
        print("the board after the drags is the native runner's")
    check_redraws(wd)
    check_back(wd)
    check_gamepad(wd)
    check_fullscreen(wd)
    shot = os.path.join(out, "browser-game.png")
    data = base64.b64decode(wd.s("GET", "/screenshot"))
    with open(shot + ".tmp", "wb") as f:
        f.write(data)
    os.replace(shot + ".tmp", shot)
    colours = png_colours(data)
    if colours < 8:
        raise Failure(f"the screenshot {shot} shows {colours} colour(s): nothing drawn")
    print(f"screenshot {shot}: {colours}+ colours")
    # Progress outlives the page: leaving it stores what the game holds, the same profile loads it.
    wd.s("POST", "/url", {"url": f"{site}/marrowfen.html"})
    wd.wait_for("its first frame after a reload", "return window.marrowfenFirstFrame || null;", LOAD_SECONDS)
    kept = state(wd)["prefs"].get("IsTutorial")
    if kept != 100:
        raise Failure(f"after a reload the tutorial is not marked as seen (IsTutorial {kept}): progress was lost")
    print("after a reload the progress is still there")
    check_daily(wd, native, out)
    check_damaged_prefs(wd, site)
    check_damaged_store(wd, site)
    check_no_store(wd, site)


def check_console(wd):
    """The game's log lines reach the console at their levels; nothing the page asked for failed."""
    entries = wd.s("POST", "/se/log", {"type": "browser"}) or []
    levels = {}
    for e in entries:
        m = re.search(r'"?([IWE])\|', e.get("message", ""))
        if m:
            levels.setdefault(m.group(1), set()).add(e.get("level"))
        if "Failed to load resource" in e.get("message", "") or "favicon" in e.get("message", ""):
            raise Failure(f"the page's console shows a failed request: {e.get('message')}")
    want = {"I": {"INFO"}, "W": {"WARNING"}, "E": {"SEVERE"}}
    if "I" not in levels:
        raise Failure(f"no info line of the game in the console: {[e.get('message') for e in entries][:5]}")
    for level, seen in levels.items():
        if seen != want[level]:
            raise Failure(f"the game's {level}| lines reach the console as {sorted(seen)}, not {sorted(want[level])}")
    print(f"the game's log lines are in the console at their levels ({', '.join(sorted(levels))}); no failed request")


def check_title_back(wd):
    """Backspace on the title asks how to leave, without a QUIT that cannot work; OK closes it."""
    key(wd, "\ue003")  # Backspace
    st, _ = settled(wd, SETTLE_SECONDS)
    if st["popups"] != [6]:
        raise Failure(f"Backspace on the title gave popups {st['popups']}, not [6]")
    key(wd, "\ue007")  # Enter: the ring on the popup's one button
    key(wd, "\ue007")  # Enter: presses it
    st, _ = settled(wd, SETTLE_SECONDS)
    if st["popups"] != [] or not wd.js("return !!window.Module && !!window.marrowfenFirstFrame;"):
        raise Failure(f"the title's leaving question did not close with its one button: popups {st['popups']}")
    print("Backspace on the title asked how to leave (no QUIT); its one button closed it")


# With the game's loop held: the canvas as frames drawn a changed area at a time left it, then
# the same frame drawn whole from nothing; how far apart they are.
REDRAW_WHOLE = """Module.pauseMainLoop();
var c = Module.canvas, x = c.getContext('2d');
var before = x.getImageData(0, 0, c.width, c.height).data;
Module.ccall('marrowfen_redraw_whole', null, [], []);
var after = x.getImageData(0, 0, c.width, c.height).data;
Module.resumeMainLoop();
var worst = 0, off = 0;
for (var i = 0; i < before.length; i += 4)
  for (var k = 0; k < 3; ++k) {
    var d = Math.abs(before[i + k] - after[i + k]);
    if (d > worst) worst = d;
    if (d > 8) { ++off; break; }
  }
var counts = JSON.parse(Module.ccall('marrowfen_render_counts', 'string', [], []));
return [worst, off, counts.partial, counts.skipped];"""


STRAY_EDGE_PIXELS = 8
STRAY_EDGE_LEVELS = 24


def check_redraws(wd):
    """The page draws only what changed from one frame to the next: after a game's worth of such
    frames, the picture must be the one a whole drawing of the frame gives (a few levels of
    rounding aside), with most frames drawn in part or not at all."""
    worst, off, partial, skipped = wd.js(REDRAW_WHOLE)
    # The canvas antialiases a path's edge a level or two apart when it is drawn through a
    # scratch area rather than in place, so a few lone edge pixels may differ a little. A missed
    # area leaves a bar's or a text's whole outline behind: many pixels, or far apart.
    if off > STRAY_EDGE_PIXELS or worst > STRAY_EDGE_LEVELS:
        raise Failure(f"{off} pixel(s) on screen differ from a whole drawing of the same frame (by up to {worst}): "
                      f"a changed area was missed")
    if partial == 0:
        raise Failure("no frame was drawn in part: every frame drew the whole canvas")
    print(f"the picture drawn in part ({partial} frames in part, {skipped} not drawn) is a whole drawing's "
          f"(colours within {worst})")


def check_back(wd):
    """The browser's back and Backspace are the game's back key: the menu opens, then closes; the page stays."""
    url = wd.s("GET", "/url")
    for how, press in (("the browser's back", lambda: wd.s("POST", "/back", {})),
                       ("Backspace", lambda: key(wd, "\ue003"))):
        for want in ([4], []):
            press()
            wd.frames(10)
            if wd.s("GET", "/url") != url or not wd.js("return !!window.Module && !!window.marrowfenFirstFrame;"):
                raise Failure(f"{how} left the game (now at {wd.s('GET', '/url')})")
            st, _ = settled(wd, SETTLE_SECONDS)
            if st["popups"] != want:
                raise Failure(f"{how} gave popups {st['popups']}, not {want}")
        print(f"{how} opened the menu and closed it; the page stayed")


# A pad as the Gamepad API shows one in the standard layout, announced as a browser does; the
# page reads it every frame from then on.
FAKE_PAD = """var pad = {id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
  axes: [0, 0, 0, 0], buttons: []};
for (var i = 0; i < 17; i++) pad.buttons.push({pressed: false, touched: false, value: 0});
window.testPad = pad;
Object.defineProperty(navigator, 'getGamepads', {configurable: true, value: function () { return [pad]; }});
window.dispatchEvent(new Event('gamepadconnected'));"""


def check_gamepad(wd):
    """A pad the page sees plays: Start opens the menu, B closes it, the stick chooses a bar."""
    wd.js(FAKE_PAD)

    def button(index, value):
        wd.js("testPad.buttons[arguments[0]].pressed = arguments[1] > 0; testPad.buttons[arguments[0]].value = arguments[1];"
              "testPad.timestamp++;", index, value)
        wd.frames()

    for index, want in ((9, [4]), (1, [])):  # Start, then B
        button(index, 1)
        button(index, 0)
        st, _ = settled(wd, SETTLE_SECONDS)
        if st["popups"] != want or st["device"] != "gamepad":
            raise Failure(f"pad button {index} gave popups {st['popups']} (device {st['device']}), not {want}")
    wd.js("testPad.axes[1] = 1; testPad.timestamp++;")
    wd.frames()
    wd.js("testPad.axes[1] = 0; testPad.timestamp++;")
    st, _ = settled(wd, SETTLE_SECONDS)
    if st["state"] == "PLAY" and st["selected"] is None:
        raise Failure("the pad's stick chose no bar")
    print("a gamepad: Start opened the menu, B closed it, the stick chose a bar")


def button_point(wd, operation):
    """The visible button bound to `operation` in the page's CSS pixels, or None."""
    at = json.loads(wd.js("return Module.ccall('marrowfen_button_at', 'string', ['string'], [arguments[0]]);", operation))
    if at is None:
        return None
    sx, sy, w, h = at
    left, top, cw, ch = wd.js("var r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")
    return left + sx * cw / w, top + sy * ch / h


def click_button(wd, canvas, operation):
    at = button_point(wd, operation)
    if at is None:
        raise Failure(f"no button {operation} on the page")
    _, (cx, cy) = page_point(wd, 0, 0)
    wd.act({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
        {"type": "pointerMove", "duration": 0, "origin": canvas, "x": round(at[0] - cx), "y": round(at[1] - cy)},
        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})
    wd.frames()


def check_daily(wd, native, out):
    """DAILY on the title plays the day's game to its end; its panel hands over the recording."""
    canvas = {ELEMENT: wd.s("POST", "/element", {"using": "css selector", "value": "#canvas"})[ELEMENT]}
    wd.wait_for("the title", "return Module.ccall('marrowfen_print', 'string', ['string'], ['state'])"
                ".indexOf('\"screen\":\"MAIN\"') >= 0;", LOAD_SECONDS)
    settled(wd, SETTLE_SECONDS)
    click_button(wd, canvas, "OnBtnDaily")
    st, board = settled(wd, SETTLE_SECONDS)
    if not st.get("daily"):
        raise Failure(f"DAILY did not start the day's game: {st.get('screen')}, daily {st.get('daily')}")
    day = st["daily"]["date"]
    for _ in range(120):
        if st["panel"] == "daily":
            break
        move = one_move(st, board)
        if not move:
            raise Failure(f"no bar to move in the day's game ({json.dumps(st)}):\n" + board)
        drag_bar(wd, canvas, "mouse", *move)
        st, board = settled(wd, SETTLE_SECONDS)
    if st["panel"] != "daily":
        raise Failure(f"the day's game did not end with its panel (panel {st['panel']})")
    # What the page hands over is read as it goes to the browser's downloads.
    wd.js("var make = URL.createObjectURL; URL.createObjectURL = function (b) {"
          " b.text().then(function (t) { window.downloadedText = t; }); return make.call(URL, b); };")
    click_button(wd, canvas, "DownloadRecording")
    got = wd.js("return Module.lastDownload || null;")
    if got != f"marrowfen-daily-{day}.jsonl":
        raise Failure(f"DOWNLOAD handed over {got!r}, not the day's recording")
    text = wd.wait_for("the downloaded recording", "return window.downloadedText || null;", SETTLE_SECONDS)
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, got)
    with open(path, "w") as f:
        f.write(text)
    # The page's game, replayed by the native build, must be a valid daily game of its day.
    r = subprocess.run([native, "--quiet", "daily", "--verify", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise Failure(f"the native build does not verify the page's daily game (exit {r.returncode}): "
                      f"{(r.stdout + r.stderr).strip()}")
    print(f"the daily game of {day} played to its end in the page, offered as {got}; natively: {r.stdout.strip()}")


def check_fullscreen(wd):
    """F11 puts the canvas in full screen (the Fullscreen API), F11 again takes it out."""
    for want in ("canvas", None):
        key(wd, "\ue03b")  # F11
        deadline = time.monotonic() + SETTLE_SECONDS
        while True:
            got = wd.js("var e = document.fullscreenElement; return e ? e.id : null;")
            if got == want:
                break
            if time.monotonic() > deadline:
                raise Failure(f"after F11 the full-screen element is {got!r}, not {want!r}")
            wd.frames()
    print("F11 put the canvas in full screen and took it out again")


# IndexedDB as the page stores its folder in it: one record per path, the file's bytes in
# `contents`.
IDB_PUT = """var path = arguments[0], text = arguments[1], done = arguments[arguments.length - 1];
var open = indexedDB.open('/marrowfen');
open.onerror = function () { done('cannot open the store'); };
open.onsuccess = function () {
  var t = open.result.transaction(['FILE_DATA'], 'readwrite'), files = t.objectStore('FILE_DATA');
  var get = files.get(path);
  get.onsuccess = function () {
    var entry = get.result;
    if (!entry) { done('no ' + path + ' stored'); return; }
    entry.contents = new TextEncoder().encode(text);
    entry.timestamp = new Date();
    files.put(entry, path);
  };
  t.oncomplete = function () { done('ok'); };
  t.onerror = function () { done('cannot write ' + path); };
};"""
IDB_HAS = """var path = arguments[0], done = arguments[arguments.length - 1];
var open = indexedDB.open('/marrowfen');
open.onerror = function () { done(false); };
open.onsuccess = function () {
  var q = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').getKey(path);
  q.onsuccess = function () { done(q.result !== undefined); };
  q.onerror = function () { done(false); };
};"""


def check_damaged_prefs(wd, site):
    """A damaged stored file is kept aside and replaced by defaults, as on the desktop."""
    # Damaged while no game page is open: a page still running would store its good copy over it.
    wd.s("POST", "/url", {"url": f"{site}/scenarios/web_first_moves.txt"})
    got = wd.s("POST", "/execute/async", {"script": IDB_PUT, "args": ["/marrowfen/prefs.json", '{"broken']})
    if got != "ok":
        raise Failure(f"could not damage the stored prefs: {got}")
    wd.s("POST", "/url", {"url": f"{site}/marrowfen.html"})
    wd.wait_for("its first frame with damaged prefs", "return window.marrowfenFirstFrame || null;", LOAD_SECONDS)
    prefs = state(wd)["prefs"]
    if prefs.get("IsTutorial") is not None:
        raise Failure(f"damaged prefs were read as {prefs}")
    deadline = time.monotonic() + LOAD_SECONDS
    while not wd.s("POST", "/execute/async", {"script": IDB_HAS, "args": ["/marrowfen/prefs.json.corrupt"]}):
        if time.monotonic() > deadline:
            wd.dump_log()
            raise Failure("the damaged prefs were not kept aside as prefs.json.corrupt in the store")
        wd.frames(5)
    print("damaged prefs: kept aside as prefs.json.corrupt, the game started from defaults")


# Changes to the stored entries, as a damaged profile or an older page may leave them.
IDB_EDIT = """var path = arguments[0], kind = arguments[1], text = arguments[2], done = arguments[arguments.length - 1];
var open = indexedDB.open('/marrowfen');
open.onerror = function () { done('cannot open the store'); };
open.onsuccess = function () {
  var db = open.result;
  if (kind === 'drop-store') {
    var version = db.version + 1;
    db.close();
    var up = indexedDB.open('/marrowfen', version);
    up.onupgradeneeded = function () { up.result.deleteObjectStore('FILE_DATA'); };
    up.onsuccess = function () { up.result.close(); done('ok'); };
    up.onerror = function () { done('cannot drop the store'); };
    return;
  }
  var t = db.transaction(['FILE_DATA'], 'readwrite'), files = t.objectStore('FILE_DATA');
  if (kind === 'bad-date') {
    var get = files.get(path);
    get.onsuccess = function () {
      if (!get.result) return;
      get.result.timestamp = 'yesterday';
      files.put(get.result, path);
    };
  } else {
    var value = kind === 'number' ? 5
      : kind === 'folder' ? {timestamp: new Date(), mode: 16877}
      : kind === 'no-contents' ? {timestamp: new Date(), mode: 33188}
      : {timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(text)};
    files.put(value, path);
  }
  t.oncomplete = function () { db.close(); done('ok'); };
  t.onerror = function () { db.close(); done('cannot change ' + path); };
};"""
# A stored entry as the page left it: [a proper date, its text] or null.
IDB_GET = """var path = arguments[0], done = arguments[arguments.length - 1];
var open = indexedDB.open('/marrowfen');
open.onerror = function () { done(null); };
open.onsuccess = function () {
  var db = open.result;
  if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(null); return; }
  var q = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(path);
  q.onsuccess = function () {
    var e = q.result;
    db.close();
    if (e === undefined) { done(null); return; }
    var date = e && e.timestamp instanceof Date && isFinite(e.timestamp.getTime());
    var text = e && e.contents ? new TextDecoder().decode(e.contents) : null;
    done([date, text]);
  };
  q.onerror = function () { db.close(); done(null); };
};"""


def stored(wd, path):
    return wd.s("POST", "/execute/async", {"script": IDB_GET, "args": [path]})


def wait_stored(wd, what, path, ok):
    deadline = time.monotonic() + LOAD_SECONDS
    while True:
        entry = stored(wd, path)
        if entry and ok(entry):
            return entry
        if time.monotonic() > deadline:
            wd.dump_log()
            raise Failure(f"{what}: {path} was not stored as it should be (now {entry})")
        wd.frames(5)


def check_damaged_store(wd, site):
    """Each damaged entry alone: kept aside, the rest read, and the page goes on storing."""
    save = '{"theme_manager":{"active_theme_index":1,"unlocked_themes":["default","dark"]}}'
    cases = [
        ("a bad date", [("/marrowfen/prefs.json", "bad-date", "")], None),
        ("a folder for .lock", [("/marrowfen/.lock", "folder", "")], None),
        ("prefs.json as a number", [("/marrowfen/prefs.json", "number", ""),
                                    ("/marrowfen/save.json", "file", save)], "/marrowfen/prefs.json.corrupt"),
        ("prefs.json without contents", [("/marrowfen/prefs.json", "no-contents", "")], "/marrowfen/prefs.json.corrupt"),
        ("no file store", [("", "drop-store", "")], None),
    ]
    for what, edits, aside in cases:
        wd.s("POST", "/url", {"url": f"{site}/scenarios/web_first_moves.txt"})
        if aside:
            for slot in [aside] + [f"{aside}.{i}" for i in range(1, 5)]:
                wd.s("POST", "/execute/async", {"script": IDB_EDIT, "args": [slot, "file", "an older copy"]})
        # The tutorial not yet seen: Enter then stores IsTutorial 100, proof that saving goes on.
        for path, kind, text in [("/marrowfen/prefs.json", "file", '{"IsTutorial": 0}')] + edits:
            got = wd.s("POST", "/execute/async", {"script": IDB_EDIT, "args": [path, kind, text]})
            if got != "ok":
                raise Failure(f"{what}: could not damage the store: {got}")
        wd.s("POST", "/url", {"url": f"{site}/marrowfen.html"})
        wd.wait_for(f"its first frame with {what}", "return window.marrowfenFirstFrame || null;", LOAD_SECONDS)
        wd.wait_for(f"the title with {what}", "return Module.ccall('marrowfen_print', 'string', ['string'], ['state'])"
                    ".indexOf('\"screen\":\"MAIN\"') >= 0;", LOAD_SECONDS)
        if what == "prefs.json as a number" and state(wd)["theme"] != "dark":
            raise Failure(f"{what}: the rest of the store was not read (theme {state(wd)['theme']})")
        if aside:
            wait_stored(wd, what, aside + ".4", lambda e: e[1] is not None and e[1] != "an older copy")
        # Saving goes on: a change reaches the store with a proper entry.
        key(wd, "\ue007")
        wait_stored(wd, what, "/marrowfen/prefs.json", lambda e: e[0] and e[1] and '"IsTutorial": 100' in e[1])
        print(f"stored entries with {what}: the rest read, saving goes on")


def check_no_store(wd, site):
    """Without IndexedDB the game runs, and the page says that its progress is not kept."""
    added = wd.s("POST", "/goog/cdp/execute", {"cmd": "Page.addScriptToEvaluateOnNewDocument", "params": {
        "source": "Object.defineProperty(window, 'indexedDB', {value: undefined});"}})
    try:
        wd.s("POST", "/url", {"url": f"{site}/marrowfen.html"})
        wd.wait_for("its first frame without IndexedDB", "return window.marrowfenFirstFrame || null;", LOAD_SECONDS)
        text = wd.wait_for("the notice", "var n = document.getElementById('notice');"
                           "return n && n.style.display !== 'none' ? n.textContent : null;", LOAD_SECONDS)
        if "only while this page is open" not in text:
            raise Failure(f"without IndexedDB the page says {text!r}")
    finally:
        wd.s("POST", "/goog/cdp/execute", {"cmd": "Page.removeScriptToEvaluateOnNewDocument",
                                           "params": {"identifier": added["identifier"]}})
    print(f"without IndexedDB the page says: {text}")


def start_failure(wd, url):
    wd.s("POST", "/url", {"url": url})
    return wd.wait_for(f"a failed start's reason at {url}",
                       "return document.body.dataset.startFailed ? document.getElementById('loading').textContent : null;",
                       LOAD_SECONDS)


def check_failed_starts(wd, root):
    """A start that cannot succeed names the failure and what to do, instead of loading for ever."""
    text = start_failure(wd, "file://" + os.path.abspath(os.path.join(root, "marrowfen.html")))
    if "Serve its folder over HTTP" not in text:
        raise Failure(f"opened as a file the page says {text!r}")
    print(f"opened as a file: {text}")
    wasm = open(os.path.join(root, "marrowfen.wasm"), "rb").read()
    for what, body, want in (("missing", None, "marrowfen.wasm is missing (HTTP 404)"),
                             ("cut short", wasm[:len(wasm) // 3], "marrowfen.wasm is damaged or cut short")):
        with tempfile.TemporaryDirectory(prefix="marrowfen-site-") as site_dir:
            for name in ("marrowfen.html", "marrowfen.js"):
                shutil.copy(os.path.join(root, name), site_dir)
            if body is not None:
                with open(os.path.join(site_dir, "marrowfen.wasm"), "wb") as f:
                    f.write(body)
            with serve(site_dir) as site:
                text = start_failure(wd, f"{site}/marrowfen.html")
        if want not in text:
            raise Failure(f"with marrowfen.wasm {what} the page says {text!r}")
        print(f"marrowfen.wasm {what}: {text}")


def check_large_scripts(wd, site, root, native):
    """A script of megabytes runs as natively (it once overflowed the page's stack); one over the
    64 MiB limit is refused with the native runner's line."""
    folder = os.path.join(root, "scenarios")
    big, huge = os.path.join(folder, "large_script.txt"), os.path.join(folder, "huge_script.txt")
    try:
        with open(big, "w") as f:
            f.write("prefs IsTutorial 100\nstart\n" + ("# " + "x" * 1000 + "\n") * 3000 + "print hash\n")
        with open(huge, "wb") as f:
            f.truncate(70 << 20)
        want = last_line(native_output(native, big))
        wd.s("POST", "/url", {"url": f"{site}/marrowfen.html?script=scenarios/large_script.txt"})
        text, code = wd.wait_for("the end of a 3 MB script", (
            "var o = document.getElementById('output');"
            "return document.body.dataset.scriptDone ? [o.textContent, o.dataset.exit] : null;"), LOAD_SECONDS)
        if code != "0" or last_line(text) != want:
            raise Failure(f"a 3 MB script printed {last_line(text)!r} (exit {code}) in the page, {want!r} natively")
        r = subprocess.run([native, "--quiet", "script", "scenarios/huge_script.txt"], cwd=root, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
        wd.s("POST", "/url", {"url": f"{site}/marrowfen.html?script=scenarios/huge_script.txt"})
        text, code = wd.wait_for("the refusal of a 70 MB script", (
            "var o = document.getElementById('output');"
            "return document.body.dataset.scriptDone ? [o.textContent, o.dataset.exit] : null;"), LOAD_SECONDS)
        if r.returncode != 2 or code != "2" or text.strip() != r.stderr.strip():
            raise Failure(f"a 70 MB script: the page said {text.strip()!r} (exit {code}), "
                          f"the native runner {r.stderr.strip()!r} (exit {r.returncode})")
        print(f"a 3 MB script: the same hash as natively; 70 MB: {text.strip()}")
    finally:
        for p in (big, huge):
            with contextlib.suppress(OSError):
                os.remove(p)


def run(args):
    tool = missing_tool()
    if tool:
        print(f"SKIP: {tool} is not installed, no browser test (make web-deps installs the tools)")
        return SKIP
    try:
        root = build_web(args.source)
        with serve(root) as site, headless_chromium() as wd:
            check_scripts(wd, site, args.source, args.native, args.scripts)
            check_large_scripts(wd, site, root, args.native)
            check_game(wd, site, args.native, args.out)
            check_failed_starts(wd, root)
        return 0
    except Failure as e:
        print(f"FAILED: {e}")
        return 1


def main():
    stop_cleanly_on_sigterm()
    print(isolate_network(), file=sys.stderr)
    p = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    p.add_argument("--source", required=True, help="the source tree (its build/web is built)")
    p.add_argument("--native", required=True, help="the native marrowfen executable")
    p.add_argument("--out", required=True, help="folder for the screenshot")
    p.add_argument("scripts", nargs="+", help="scenario scripts in tests/scenarios/ that end with `print hash`")
    return run(p.parse_args())


if __name__ == "__main__":
    sys.exit(main())
