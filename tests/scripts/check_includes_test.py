#!/usr/bin/env python3
"""scripts/check-includes.py against small trees written for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-includes.py")


def inc(*paths):
    return "".join(f'#include "{p}"\n' for p in paths)


# A small game with its layers in order: the base most cases add one fault to.
CLEAN = {
    "engine/core/Log.h": "#pragma once\n#include <string>\n",
    "engine/core/Log.cpp": inc("engine/core/Log.h"),
    "sdk/Ads.h": inc("engine/core/Log.h"),
    "framework/core/Save.h": inc("sdk/Ads.h"),
    "game/board/Rules.h": inc("framework/core/Save.h"),
    "game/board/Rules.cpp": inc("game/board/Rules.h", "engine/core/Log.h"),
    "game/board/Board.h": inc("game/board/Rules.h"),
    "game/board/Board.cpp": inc("game/board/Board.h", "game/rows/Plan.h"),
    "game/rows/Plan.h": "#pragma once\n",
    "game/screens/Menu.cpp": inc("game/board/Board.h", "game/rows/Plan.h"),
    "scenes/Play.cpp": inc("game/screens/Menu.h"),
    "game/screens/Menu.h": "#pragma once\n",
    "platform/headless/Fake.h": inc("engine/core/Log.h"),
    "platform/sdl/Window.h": inc("engine/core/Log.h"),
    "tools/Driver.cpp": inc("scenes/Play.h", "platform/headless/Fake.h"),
    "scenes/Play.h": "#pragma once\n",
    "app/main.cpp": inc("tools/Driver.h", "platform/sdl/Window.h", "Run.h"),
    "app/Run.h": inc("engine/core/Log.h"),
    "tools/Driver.h": "#pragma once\n",
    "tests/engine/Fixture.h": inc("engine/core/Log.h"),
    "tests/engine/LogTest.cpp": inc("tests/engine/Fixture.h", "platform/headless/Fake.h"),
    "tests/game/BoardTest.cpp": inc("tests/engine/Fixture.h", "game/board/Board.h"),
    "bench/board.cpp": inc("tools/Driver.h", "game/board/Board.h"),
}

# name, files added to (or replacing those of) CLEAN, exit code, texts the report must hold
CASES = [
    ("clean tree", {}, 0, ["no cycles"]),
    ("units of one folder include each other",
     {"game/board/Rules.cpp": inc("game/board/Rules.h", "game/board/Board.h")}, 1,
     ["include cycle: game/board/Board -> game/board/Rules -> game/board/Board",
      "game/board/Rules.cpp:2 includes game/board/Board.h"]),
    ("headers include each other",
     {"game/board/Rules.h": inc("game/board/Board.h")}, 1,
     ["include cycle: game/board/Board -> game/board/Rules -> game/board/Board"]),
    ("a cycle through three units",
     {"game/board/A.cpp": inc("game/board/B.h"), "game/board/B.cpp": inc("game/screens/C.h"),
      "game/screens/C.cpp": inc("game/board/A.h")}, 1,
     ["include cycle: game/board/A -> game/board/B -> game/screens/C -> game/board/A"]),
    ("folders include each other with no unit cycle",
     {"game/rows/Plan.cpp": inc("game/rows/Plan.h", "game/board/Rules.h")}, 1,
     ["folder cycle: game/board -> game/rows -> game/board",
      "game/rows/Plan.cpp:2 includes game/board/Rules.h"]),
    ("folders in a ring of three",
     {"game/rows/Plan.cpp": inc("game/screens/Menu.h"), "game/screens/Menu.h": inc("game/board/Rules.h"),
      "game/screens/Menu.cpp": "", "game/board/Board.cpp": inc("game/board/Board.h", "game/rows/Plan.h")}, 1,
     ["folder cycle: game/board -> game/rows -> game/screens -> game/board"]),
    ("written beside the file, a cycle still counts",
     {"game/board/Rules.cpp": inc("Board.h")}, 1,
     ["include cycle: game/board/Board -> game/board/Rules -> game/board/Board"]),
    ("engine includes the game", {"engine/core/Log.cpp": inc("engine/core/Log.h", "game/board/Rules.h")}, 1,
     ["layer order: engine/core/Log.cpp:2 includes game/board/Rules.h"]),
    ("sdk includes the framework", {"sdk/Ads.cpp": inc("framework/core/Save.h")}, 1,
     ["layer order: sdk/Ads.cpp:1 includes framework/core/Save.h"]),
    ("scenes include the tools", {"scenes/Play.cpp": inc("tools/Driver.h")}, 1,
     ["layer order: scenes/Play.cpp:1"]),
    ("a back end includes the sdk", {"platform/headless/Fake.cpp": inc("sdk/Ads.h")}, 1,
     ["layer order: platform/headless/Fake.cpp:1 includes sdk/Ads.h"]),
    ("the game includes a back end", {"game/board/Board.cpp": inc("platform/headless/Fake.h")}, 1,
     ["layer order: game/board/Board.cpp:1"]),
    ("the tools include the SDL back end", {"tools/Driver.cpp": inc("platform/sdl/Window.h")}, 1,
     ["layer order: tools/Driver.cpp:1 includes platform/sdl/Window.h"]),
    ("engine tests include the game", {"tests/engine/LogTest.cpp": inc("game/board/Board.h")}, 1,
     ["layer order: tests/engine/LogTest.cpp:1 includes game/board/Board.h"]),
    ("engine tests include the game's test helpers",
     {"tests/game/Helper.h": "", "tests/engine/LogTest.cpp": inc("tests/game/Helper.h")}, 1,
     ["layer order: tests/engine/LogTest.cpp:1"]),
    ("a benchmark includes the app", {"bench/board.cpp": inc("app/Run.h")}, 1, ["layer order: bench/board.cpp:1"]),
    ("headers include each other outside game/",
     {"engine/core/A.h": inc("engine/core/B.h"), "engine/core/B.h": inc("engine/core/A.h")}, 1,
     ["file cycle: engine/core/A.h -> engine/core/B.h -> engine/core/A.h"]),
    ("outside game/ a header and its source may lean on each other's headers",
     {"engine/core/A.h": "", "engine/core/A.cpp": inc("engine/core/B.h"), "engine/core/B.h": inc("engine/core/A.h")},
     0, []),
    ("folders of the engine include each other",
     {"engine/render/Draw.cpp": inc("engine/ui/UI.h"), "engine/ui/UI.h": "",
      "engine/ui/UI.cpp": inc("engine/render/Area.h"), "engine/render/Area.h": ""}, 1,
     ["folder cycle: engine/render -> engine/ui -> engine/render",
      "engine/render/Draw.cpp:1 includes engine/ui/UI.h"]),
    ("folders of the framework include each other",
     {"framework/analytics/A.cpp": inc("framework/core/Save.h"),
      "framework/core/Load.cpp": inc("framework/analytics/Events.h"), "framework/analytics/Events.h": ""}, 1,
     ["folder cycle: framework/analytics -> framework/core -> framework/analytics"]),
    ("a folder of game/ includes a later one",
     {"game/progress/Store.cpp": inc("game/rows/Plan.h")}, 1,
     ["folder order: game/progress comes before game/rows: game/progress/Store.cpp:1 includes game/rows/Plan.h"]),
    ("a folder of game/ that has no place in the order",
     {"game/extra/Thing.cpp": inc("game/board/Rules.h")}, 1,
     ["folder order: game/extra is not in the order of game/'s folders"]),
    ("SDL in the engine", {"engine/core/Log.h": "#pragma once\n#include <SDL.h>\n"}, 1,
     ["library: SDL belongs to platform/sdl/, tests/platform/: engine/core/Log.h:2 includes <SDL.h>"]),
    ("SDL's other headers in the game", {"game/board/Board.cpp": "#include <SDL2/SDL_ttf.h>\n"}, 1,
     ["library: SDL belongs to"]),
    ("SDL in its back end and its tests",
     {"platform/sdl/Window.cpp": "#include <SDL.h>\n#include <SDL_image.h>\n",
      "tests/platform/WindowTest.cpp": "#include <SDL.h>\n"}, 0, []),
    ("emscripten outside the browser's folders", {"platform/headless/Fake.cpp": "#include <emscripten.h>\n"}, 1,
     ["library: emscripten belongs to platform/web/, app/web/"]),
    ("emscripten in the browser's folders",
     {"platform/web/Page.cpp": "#include <emscripten/html5.h>\n", "app/web/main.cpp": "#include <emscripten.h>\n"},
     0, []),
    ("the test support runs the game for the tests of game/",
     {"tests/support/GameTest.h": inc("tools/Driver.h", "tests/engine/Fixture.h"),
      "tests/game/PlayTest.cpp": inc("tests/support/GameTest.h")}, 0, []),
    ("the engine's tests cannot use the game's support",
     {"tests/support/GameTest.h": "", "tests/engine/LogTest.cpp": inc("tests/support/GameTest.h")}, 1,
     ["layer order: tests/engine/LogTest.cpp:1 includes tests/support/GameTest.h"]),
]


class CheckIncludesTest(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)

    def test_cases(self):
        for name, change, code, texts in CASES:
            with self.subTest(name):
                files = dict(CLEAN)
                files.update(change)
                r = self.run_on(files)
                self.assertEqual(r.returncode, code, r.stdout + r.stderr)
                for text in texts:
                    self.assertIn(text, r.stdout + r.stderr)

    def test_every_fault_is_reported(self):
        files = dict(CLEAN)
        files.update({"game/board/Rules.cpp": inc("game/board/Board.h"),
                      "engine/core/Log.cpp": inc("sdk/Ads.h"),
                      "game/board/Other.h": "", "game/rows/Plan.cpp": inc("game/board/Other.h")})
        r = self.run_on(files)
        self.assertEqual(r.returncode, 1)
        lines = [l for l in r.stderr.splitlines() if "cycle:" in l or "layer order:" in l]
        self.assertEqual(len(lines), 3, r.stderr)

    def test_missing_root_is_a_usage_error(self):
        r = subprocess.run([sys.executable, SCRIPT, "/nonexistent/tree"], capture_output=True, text=True)
        self.assertEqual(r.returncode, 2)


if __name__ == "__main__":
    unittest.main()
