#!/usr/bin/env python3
"""Cases of scripts/check_layers: small src/ trees, each written to a temporary folder and
checked against the repository's own cmake/layers.txt (a fixture layers file where a case
needs one). A tree with a wrong-way include must be rejected with the file, the line and the
rule; the clean tree must pass."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "scripts", "check_layers")
LAYERS = os.path.join(ROOT, "cmake", "layers.txt")

# A small tree that keeps every rule: each layer includes only the layers below it, and the
# outside libraries stay in their modules.
CLEAN = {
    "platform/core/Log.h": "#pragma once\n#include <string>\n",
    "platform/render/GlProgram.h": "#pragma once\n#include <GL/glew.h>\n#include \"platform/core/Log.h\"\n",
    "platform/render/Renderer.cpp": "#include \"GlProgram.h\"\n#include <SDL2/SDL.h>\n",
    "platform/physics/BulletBackend.h": "#pragma once\n#include <btBulletDynamicsCommon.h>\n",
    "platform/prefs/Store.cpp": "#include <sqlite3.h>\n",
    "platform/ui/Text.h": "#pragma once\n#include <platform/core/Log.h>\n",
    "run/Data.h": "#pragma once\n#include \"platform/core/Log.h\"\n#include \"world/Map.h\"\n",
    "world/Map.h": "#pragma once\n#include \"run/Data.h\"\n#include <glm/glm.hpp>\n",
    "content/Kit.cpp": "#include \"run/Data.h\"\n#include \"platform/ui/Text.h\"\n",
    "app/App.cpp": "#include \"content/Kit.h\"\n#include \"run/Data.h\"\n",
    "content/Kit.h": "#pragma once\n",
}

# (name, files added to or replacing the clean tree, texts the report must hold)
REJECTED = [
    ("platform includes the game", {"platform/core/Time.cpp": '#include <vector>\n#include "run/Data.h"\n'},
     ["src/platform/core/Time.cpp:2: platform/core includes run/Data.h", "may include only itself (", "layers.txt:"]),
    ("platform module includes a module it does not link", {"platform/core/Time.cpp": '#include "platform/ui/Text.h"\n'},
     ["src/platform/core/Time.cpp:1: platform/core includes platform/ui/Text.h"]),
    ("game folder includes content", {"world/Map.cpp": '#include "world/Map.h"\n#include "content/Kit.h"\n'},
     ["src/world/Map.cpp:2: world includes content/Kit.h"]),
    ("game folder includes app, angle form", {"ui/Wnd.cpp": "#include <app/App.h>\n", "app/App.h": "#pragma once\n"},
     ["src/ui/Wnd.cpp:1: ui includes app/App.h"]),
    ("content includes app", {"content/Kit.cpp": '#include "app/App.h"\n', "app/App.h": "#pragma once\n"},
     ["src/content/Kit.cpp:1: content includes app/App.h"]),
    ("GL in the game", {"fx/Glow.cpp": "#include <GL/glew.h>\n"},
     ["src/fx/Glow.cpp:1: GL (GL/glew.h) in fx, but GL belongs only in platform/render"]),
    ("GL reaching the UI module through a render header", {"platform/ui/Canvas.cpp": '#include "platform/render/GlProgram.h"\n'},
     ["src/platform/ui/Canvas.cpp:1: GL (through platform/render/GlProgram.h) in platform/ui"]),
    ("Bullet reaching the game through a chain of headers",
     {"run/Body.h": '#pragma once\n#include "platform/physics/BulletBackend.h"\n', "run/Ride.cpp": '#include "Body.h"\n'},
     ["src/run/Body.h:2: Bullet (through platform/physics/BulletBackend.h) in run",
      "src/run/Ride.cpp:1: Bullet (through run/Body.h) in run"]),
    ("SQLite outside prefs", {"profile/Stats.cpp": "#include <sqlite3.h>\n"},
     ["src/profile/Stats.cpp:1: SQLite (sqlite3.h) in profile"]),
    ("SDL in the app", {"app/Pump.cpp": "#include <SDL.h>\n"},
     ["src/app/Pump.cpp:1: SDL (SDL.h) in app"]),
    ("a folder with no rule", {"tools/Thing.cpp": "#include <string>\n"},
     ["src/tools/Thing.cpp:1: folder 'tools' has no rule"]),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(files, layers=LAYERS):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src")
        write_tree(src, files)
        result = subprocess.run([sys.executable, CHECK, "--src", src, "--layers", layers],
                                capture_output=True, text=True, cwd=ROOT)
        return result.returncode, result.stdout + result.stderr


def layers_without_temporary():
    """The repository's layers file without its temporary allowances."""
    with open(LAYERS, encoding="utf-8") as f:
        text = f.read()
    return text.split("[temporary]")[0]


class LayersCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.layers = os.path.join(self.tmp.name, "layers.txt")
        with open(self.layers, "w", encoding="utf-8") as f:
            f.write(layers_without_temporary())

    def tearDown(self):
        self.tmp.cleanup()

    def test_clean_tree_passes_and_prints_the_graph(self):
        code, out = run_check(CLEAN, self.layers)
        self.assertEqual(code, 0, out)
        self.assertIn("0 broken rules", out)
        self.assertIn("run                -> platform/core: 1, world: 1", out)
        self.assertIn("layer graph: platform -> -; game -> platform; content -> game platform; "
                      "app -> content game", out)

    def test_wrong_way_includes_are_rejected_with_file_line_and_rule(self):
        for name, planted, expected in REJECTED:
            with self.subTest(name):
                code, out = run_check({**CLEAN, **planted}, self.layers)
                self.assertEqual(code, 1, out)
                for text in expected:
                    self.assertIn(text, out)

    def test_temporary_allowance_admits_only_its_file_and_library(self):
        planted = {"app/Desktop.cpp": "#include <GL/glew.h>\n#include <SDL2/SDL.h>\n#include <sqlite3.h>\n",
                   "app/Other.cpp": "#include <GL/glew.h>\n"}
        with open(self.layers, "a", encoding="utf-8") as f:
            f.write("[temporary]\nsrc/app/Desktop.cpp GL SDL\n")
        code, out = run_check({**CLEAN, **planted}, self.layers)
        self.assertEqual(code, 1, out)
        self.assertNotIn("src/app/Desktop.cpp:1", out)
        self.assertNotIn("src/app/Desktop.cpp:2", out)
        self.assertIn("src/app/Desktop.cpp:3: SQLite", out)
        self.assertIn("src/app/Other.cpp:1: GL", out)

    def test_unneeded_temporary_allowance_is_reported(self):
        with open(self.layers, "a", encoding="utf-8") as f:
            f.write("[temporary]\nsrc/app/App.cpp GL\n")
        code, out = run_check(CLEAN, self.layers)
        self.assertEqual(code, 1, out)
        self.assertIn("temporary allowance of GL for src/app/App.cpp is no longer needed", out)

    def test_malformed_layers_file_is_an_error_not_a_pass(self):
        for name, text in [("rule without arrow", "[layers]\nrun platform\n"),
                           ("line outside a section", "run -> platform\n"),
                           ("unknown library", "[temporary]\nsrc/app/App.cpp Qt\n")]:
            with self.subTest(name):
                with open(self.layers, "w", encoding="utf-8") as f:
                    f.write(text)
                code, out = run_check(CLEAN, self.layers)
                self.assertEqual(code, 2, out)


if __name__ == "__main__":
    unittest.main()
