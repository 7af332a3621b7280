#!/usr/bin/env python3
"""Checks the include graph of the source tree (python3, standard library only).

    scripts/check-includes.py [ROOT]      ROOT defaults to the repository

Fails (exit 1, one line per fault on stderr) when
  - two units of game/ include each other, directly or through others (a unit is a source
    file and its header: game/board/Foo.h and game/board/Foo.cpp are game/board/Foo);
  - two folders of game/ include each other, directly or through others (board <-> screens);
  - a file includes a layer it must not see: engine <- sdk <- framework <- game <- scenes <-
    tools <- app, platform/ sees only engine/, tools/ only the headless back end; tests/<layer>
    sees what that layer sees, the back ends and the test helpers of the layers below.
Only #include "..." lines count; system headers (<...>) are not part of the graph.
"""

import os
import re
import sys
from collections import defaultdict

LAYERS = ["engine", "sdk", "framework", "game", "scenes", "tools", "app"]
RANK = {name: i for i, name in enumerate(LAYERS)}
# Folders whose units and sub-folders must form no cycle.
ACYCLIC = ["game"]
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl")
SCANNED = LAYERS + ["platform", "tests", "bench", "fuzz"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class Include:
    def __init__(self, source, line, target):
        self.source = source  # path of the including file, from the root, with '/'
        self.line = line
        self.target = target  # path of the included file, from the root

    def where(self):
        return f"{self.source}:{self.line} includes {self.target}"


def read_includes(root):
    """Every quoted include of the scanned folders, resolved to a path from the root."""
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
    parts = path.split("/")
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
        if t == "tests":
            other = part(target, 1)
            return other == layer or (layer in RANK and other in RANK and RANK[other] <= RANK[layer])
        if t == "platform":
            return True  # tests drive the back ends they link
        if layer in RANK or layer == "platform":
            return sees(layer, target)
        return True  # tests of no layer (scripts) are not checked
    if s in ("bench", "fuzz"):
        return t == s or t == "platform" or sees("tools", target)
    return sees(s, target)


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
    faults = []
    for area in ACYCLIC:
        inside = [i for i in includes if top(i.source) == area and top(i.target) == area]
        faults += cycles(inside, lambda p: unit(p), "include")
        faults += cycles(inside, folder, "folder")
    for inc in includes:
        if not allowed(inc.source, inc.target):
            faults.append(f"layer order: {inc.where()}")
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
    print(f"check-includes: {len(includes)} includes, no cycles in {', '.join(ACYCLIC)}/, layers in order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
