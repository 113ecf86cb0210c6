#!/usr/bin/env python3
"""tools/check_includes.py on small made-up trees: each rule it enforces, broken once."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_includes.py")

TABLE = """
engine/base      -
engine/scene     engine/base
engine/app       engine/base engine/scene
engine/backend/sdl  engine/base engine/scene engine/app
kits             engine/*
game/shell       engine/* kits
app              game/* kits engine/*
sdk: engine/backend/sdl
"""

CASES = [
    # (name, table, {file: text}, expected exit, words the message must hold)
    ("clean", TABLE, {"engine/scene/Node.cpp": '#include "scene/Node.h"\n#include "base/Log.h"\n#include <vector>\n',
                      "engine/scene/Node.h": "", "engine/base/Log.h": ""}, 0, ["keep to"]),
    ("upward", TABLE, {"engine/scene/Node.cpp": '#include "app/Director.h"\n', "engine/app/Director.h": ""}, 1,
     ['engine/scene/Node.cpp:1: #include "app/Director.h": engine/app is above it']),
    ("same-folder bare name", TABLE, {"engine/backend/sdl/A.cpp": '#include "A.h"\n#include <SDL.h>\n',
                                      "engine/backend/sdl/A.h": ""}, 0, ["keep to"]),
    ("sdk outside a backend", TABLE, {"app/web/Main.cpp": "#include <emscripten/emscripten.h>\n"}, 1,
     ["app/web/Main.cpp:1: <emscripten/emscripten.h> is a platform SDK header"]),
    ("game into app", TABLE, {"game/shell/G.cpp": '#include "driver/Inspect.h"\n', "app/driver/Inspect.h": ""}, 1,
     ["game/shell/G.cpp:1", "app is above it"]),
    ("loop in the table", TABLE.replace("engine/base      -", "engine/base      engine/app"), {}, 1,
     ["loop", "engine/app", "engine/base"]),
    ("folder without a row", TABLE, {"tools/x.cpp": "", "engine/audio/Audio.cpp": ""}, 1,
     ["engine/audio/Audio.cpp: its folder has no row"]),
]


def run(table, files):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "tools"))
        with open(os.path.join(root, "tools", "layers.txt"), "w") as f:
            f.write(table)
        for d in ("engine", "kits", "game", "app"):
            os.makedirs(os.path.join(root, d), exist_ok=True)
        for name, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr


failed = 0
for name, table, files, code, words in CASES:
    got, out = run(table, files)
    missing = [w for w in words if w not in out]
    if got != code or missing:
        failed += 1
        print(f"FAIL {name}: exit {got} (want {code}), missing {missing}\n{out}")
    else:
        print(f"ok   {name}")
sys.exit(1 if failed else 0)
