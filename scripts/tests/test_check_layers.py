#!/usr/bin/env python3
"""The layer checker on small trees: it passes a tree that follows its layers and names each file
that breaks one."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check_layers.py")

CMAKE = """
crumbala_library(engine_core engine/core DEPS Threads::Threads)
crumbala_library(engine_render engine/render DEPS engine_core PkgConfig::SDL2)
add_library(engine INTERFACE)
target_link_libraries(engine INTERFACE engine_core engine_render)
crumbala_library(crumbala_base base DEPS engine RECURSE)
crumbala_library(crumbala_data data DEPS crumbala_base RECURSE)
"""

CLEAN = {
    "engine/core/Log.h": "#pragma once\n",
    "engine/render/Window.cpp": '#include <SDL.h>\n#include "engine/core/Log.h"\n',
    "base/Box.h": '#pragma once\n#include "engine/render/Window.h"\n',
    "base/ui/Panel.cpp": '#include "base/Box.h"\n',
    "data/Table.h": '#pragma once\n#include "base/Box.h"\n#include <vector>\n',
    "data/Table.cpp": '#include "data/Table.h"\n',
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
            f.write(CMAKE)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return done.returncode, [line for line in done.stdout.splitlines() if line]


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_follows_its_layers_passes(self):
        code, lines = run(CLEAN)
        self.assertEqual(code, 0, lines)

    def test_each_broken_rule_is_one_line_naming_the_file(self):
        cases = [
            ("an include upward", {"base/Box.cpp": '#include "data/Table.h"\n'},
             "base/Box.cpp:1: includes data/Table.h, but crumbala_base may include only"),
            ("a nested folder upward", {"base/ui/Panel.h": '\n#include "data/Table.h"\n'},
             "base/ui/Panel.h:2: includes data/Table.h"),
            ("SDL outside the engine", {"data/Draw.cpp": "#include <SDL.h>\n"},
             "data/Draw.cpp:1: includes <SDL.h>, but only a library that links PkgConfig::SDL2"),
            ("a lower engine library upward", {"engine/core/Log.cpp": '#include "engine/render/Window.h"\n'},
             "engine/core/Log.cpp:1: includes engine/render/Window.h"),
            ("two classes in a circle", {"data/Row.h": '#include "data/Cell.h"\n',
                                         "data/Cell.cpp": '#include "data/Row.h"\n'},
             "include circle of 2 classes: data/Cell data/Row"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, lines = run({**CLEAN, **extra})
                self.assertEqual(code, 1)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(expected, lines[0])


if __name__ == "__main__":
    unittest.main()
