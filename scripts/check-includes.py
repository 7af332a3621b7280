#!/usr/bin/env python3
"""Checks the include graph of the source tree (python3, standard library only).

    scripts/check-includes.py [ROOT]      ROOT defaults to the repository

Fails (exit 1, one line per fault on stderr) when
  - two files include each other, directly or through others, anywhere in the tree;
  - two units of game/ include each other (a unit is a source file and its header:
    game/board/Foo.h and game/board/Foo.cpp are game/board/Foo), which one class per file pair
    there needs;
  - two folders of one layer include each other, directly or through others (engine/render <->
    engine/ui), or a folder of game/ includes one that comes after it in GAME_FOLDERS;
  - a file includes a layer it must not see: engine <- sdk <- framework <- game <- scenes <-
    tools <- app, platform/ sees only engine/, tools/ only the headless back end; tests/<layer>
    sees what that layer sees, the back ends and the test helpers of the layers below, and
    tests/support/ (the game run for tests) sees what tools/ sees;
  - a file includes a library's header (#include <...>) outside the folders that may use that
    library: SDL only in platform/sdl/, emscripten only in platform/web/ and app/web/, ...
"""

import os
import re
import sys
from collections import defaultdict

LAYERS = ["engine", "sdk", "framework", "game", "scenes", "tools", "app"]
RANK = {name: i for i, name in enumerate(LAYERS)}
# The folders of game/, lowest first: each includes only itself and those before it.
GAME_FOLDERS = ["progress", "services", "rows", "board", "records", "daily", "screens"]
# Areas whose units (a header and its source) must form no cycle, on top of their files.
UNIT_ACYCLIC = ["game"]
# Libraries that belong to some folders alone: name, header pattern, folders that may use it.
LIBRARIES = [
    ("SDL", re.compile(r"^(SDL[^/]*\.h|SDL2/)"), ["platform/sdl/", "tests/platform/"]),
    ("emscripten", re.compile(r"^emscripten(\.h$|/)"), ["platform/web/", "app/web/"]),
    ("CLI11", re.compile(r"^CLI/"), ["tools/", "app/"]),
    ("GoogleTest", re.compile(r"^(gtest|gmock)/"), ["tests/"]),
    ("Google Benchmark", re.compile(r"^benchmark/"), ["bench/"]),
]
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl")
SCANNED = LAYERS + ["platform", "tests", "bench", "fuzz"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
# The test folder that runs the real game for the tests of game/ and above.
SUPPORT = "support"


class Include:
    def __init__(self, source, line, target, system=False):
        self.source = source  # path of the including file, from the root, with '/'
        self.line = line
        self.target = target  # path of the included file from the root, or the <...> name
        self.system = system

    def where(self):
        shown = f"<{self.target}>" if self.system else self.target
        return f"{self.source}:{self.line} includes {shown}"


def read_includes(root):
    """Every include of the scanned folders: quoted ones resolved to a path from the root."""
    found = []
    for top in SCANNED:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_EXTENSIONS):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, text in enumerate(f, 1):
                        m = INCLUDE.match(text)
                        if m:
                            found.append(Include(rel, number, resolve(root, rel, m.group(1))))
                            continue
                        m = SYSTEM_INCLUDE.match(text)
                        if m:
                            found.append(Include(rel, number, m.group(1), system=True))
    return found


def resolve(root, source, written):
    """Includes are written from the root; one written next to its file is taken from there."""
    if os.path.exists(os.path.join(root, written)):
        return os.path.normpath(written).replace(os.sep, "/")
    beside = os.path.normpath(os.path.join(os.path.dirname(source), written)).replace(os.sep, "/")
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(written).replace(os.sep, "/")


def unit(path):
    return os.path.splitext(path)[0]


def top(path):
    return path.split("/", 1)[0]


def folder(path):
    """The folder of a layer a file lives in (engine/render), or None for a layer's own files."""
    parts = path.split("/")
    if parts[0] == "tests":
        return "/".join(parts[:3]) if len(parts) > 3 else None
    return "/".join(parts[:2]) if len(parts) > 2 else None


def part(path, i):
    parts = path.split("/")
    return parts[i] if len(parts) > i + 1 else None


def sees(layer, target):
    """True when code of `layer` (a layer or "platform") may include `target`."""
    t = top(target)
    if t == layer:
        return True
    if layer == "platform":
        return t == "engine"
    if t in RANK:
        return RANK[t] <= RANK[layer]
    if t == "platform":
        return layer == "app" or (layer == "tools" and target.startswith("platform/headless/"))
    return False


def allowed(source, target):
    """True when the file `source` may include `target` (paths from the root)."""
    s, t = top(source), top(target)
    if t not in SCANNED:
        return True  # generated or third-party headers are no layer's business
    if s == "tests":
        layer = part(source, 1)
        if layer == SUPPORT:
            if t == "tests":
                other = part(target, 1)
                return other in (SUPPORT, "engine", "framework", "game")
            return t == "platform" or sees("tools", target)
        if t == "tests":
            other = part(target, 1)
            if other == SUPPORT:
                return layer in RANK and RANK[layer] >= RANK["game"]
            return other == layer or (other in RANK and (layer in RANK or layer == "platform") and
                                      sees(layer, other + "/"))
        if t == "platform":
            return True  # tests drive the back ends they link
        if layer in RANK or layer == "platform":
            return sees(layer, target)
        return True  # tests of no layer (scripts) are not checked
    if s in ("bench", "fuzz"):
        return t == s or t == "platform" or sees("tools", target)
    return sees(s, target)


def game_folder_order(source, target):
    """A fault, or None: a folder of game/ includes one that comes after it."""
    if top(source) != "game" or top(target) != "game":
        return None
    a, b = part(source, 1), part(target, 1)
    if a is None or b is None or a == b:
        return None
    for name in (a, b):
        if name not in GAME_FOLDERS:
            return f"folder order: game/{name} is not in the order of game/'s folders ({', '.join(GAME_FOLDERS)})"
    if GAME_FOLDERS.index(b) > GAME_FOLDERS.index(a):
        return f"folder order: game/{a} comes before game/{b}"
    return None


def library_rule(inc):
    """A fault, or None: a library's header outside the folders that may use that library."""
    for name, pattern, places in LIBRARIES:
        if pattern.search(inc.target) and not any(inc.source.startswith(p) for p in places):
            return f"library: {name} belongs to {', '.join(places)}"
    return None


def strongly_connected(graph):
    """Tarjan's algorithm; components of more than one node, each sorted, in a stable order."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]
    nodes = sorted(set(graph) | {m for ns in graph.values() for m in ns})

    def visit(v):
        # Iterative, so long chains cannot hit Python's recursion limit.
        work = [(v, iter(sorted(graph.get(v, ()))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, children = work[-1]
            advanced = False
            for w in children:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(graph.get(w, ())))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    component.append(w)
                    if w == node:
                        break
                if len(component) > 1:
                    result.append(sorted(component))

    for v in nodes:
        if v not in index:
            visit(v)
    return sorted(result)


def shortest_cycle(graph, start, members):
    """The shortest way from `start` back to itself inside one component."""
    previous = {start: None}
    queue = [start]
    for v in queue:
        for w in sorted(graph.get(v, ())):
            if w not in members:
                continue
            if w == start:
                path = [v]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if w not in previous:
                previous[w] = v
                queue.append(w)
    return [start]


def cycles(includes, key, label):
    """One fault per group of nodes (units or folders) that include each other."""
    graph, why = defaultdict(set), {}
    for inc in includes:
        a, b = key(inc.source), key(inc.target)
        if a is None or b is None or a == b:
            continue
        graph[a].add(b)
        why.setdefault((a, b), inc)
    faults = []
    for component in strongly_connected(graph):
        # The shortest cycle through each member names every file of the knot; a cycle found
        # from two of its members is reported once.
        seen = set()
        for start in component:
            path = shortest_cycle(graph, start, set(component))[:-1]
            first = path.index(min(path))
            path = path[first:] + path[:first]
            if tuple(path) in seen:
                continue
            seen.add(tuple(path))
            path.append(path[0])
            steps = "; ".join(why[(a, b)].where() for a, b in zip(path, path[1:]))
            faults.append(f"{label} cycle: {' -> '.join(path)}: {steps}")
    return faults


def check(root):
    includes = read_includes(root)
    quoted = [i for i in includes if not i.system]
    faults = []
    # Files anywhere, units where the area asks for it, folders within each area (a layer, the
    # back ends, the tests).
    faults += cycles([i for i in quoted if top(i.target) in SCANNED], lambda p: p, "file")
    for area in UNIT_ACYCLIC:
        inside = [i for i in quoted if top(i.source) == area and top(i.target) == area]
        faults += cycles(inside, unit, "include")
    for area in SCANNED:
        inside = [i for i in quoted if top(i.source) == area and top(i.target) == area]
        faults += cycles(inside, folder, "folder")
    for inc in quoted:
        if not allowed(inc.source, inc.target):
            faults.append(f"layer order: {inc.where()}")
        elif (fault := game_folder_order(inc.source, inc.target)) is not None:
            faults.append(f"{fault}: {inc.where()}")
    for inc in includes:
        if inc.system and (fault := library_rule(inc)) is not None:
            faults.append(f"{fault}: {inc.where()}")
    return includes, faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if not os.path.isdir(root):
        print(f"check-includes: no folder {root}", file=sys.stderr)
        return 2
    includes, faults = check(root)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"check-includes: {len(faults)} fault(s) in {len(includes)} includes", file=sys.stderr)
        return 1
    print(f"check-includes: {len(includes)} includes, no cycles, layers and game/'s folders in order, "
          "libraries where they belong")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
