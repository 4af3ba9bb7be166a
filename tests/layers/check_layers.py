#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""The layers hold by the compiler: a file of each layer, compiled with the
very command the build uses for it, fails to find each header its layer may
not use, and still finds one it may.

Usage: check_layers.py BUILD_DIR (with compile_commands.json)
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

# (a file of the layer, the include, whether the layer may use it, the rule)
CASES = [
    ("game/boards.cpp", "pc/pc.h", True, "the game reaches the machine through its facade"),
    ("game/boards.cpp", "pc/machine.h", False, "the game never sees the machine's inside"),
    ("game/boards.cpp", "pc/host.h", False, "the game never sees the host boundary"),
    ("screen/console.cpp", "hosts/terminal/glyphs.h", False, "the game includes no host"),
    ("game/boards.cpp", "programs/launch/game.h", False, "the game includes no program"),
    ("hosts/terminal/glyphs.cpp", "pc/host.h", True, "a host reaches the machine through its boundary"),
    ("hosts/terminal/glyphs.cpp", "pc/machine.h", False, "a host never sees the machine's inside"),
    ("hosts/terminal/glyphs.cpp", "pc/pc.h", False, "a host never uses the game's facade"),
    ("hosts/terminal/glyphs.cpp", "game/boards.h", False, "a host includes no header of the game"),
    ("hosts/terminal/glyphs.cpp", "hosts/window/layout.h", False, "a host includes no other host"),
    ("pc/machine.cpp", "hosts/terminal/glyphs.h", False, "the virtual PC includes no host"),
    ("pc/machine.cpp", "game/boards.h", False, "the virtual PC includes no game"),
    ("narrator/field.cpp", "game/boards.h", True, "the narrator takes the game's texts and places from the game"),
    ("narrator/field.cpp", "pc/observer.h", True, "the narrator is an observer of the machine"),
    ("narrator/field.cpp", "pc/host.h", False, "the narrator sees the machine only in snapshots, never its boundary"),
    ("narrator/field.cpp", "pc/pc.h", False, "the narrator never uses the game's facade"),
    ("narrator/field.cpp", "hosts/web/host.h", False, "the narrator includes no host"),
    ("hosts/web/host.cpp", "narrator/narrator.h", False, "a host knows observers, not the narrator"),
    ("hosts/web/host.cpp", "pc/observer.h", True, "a host calls the observers of the machine"),
    ("programs/launch/game.cpp", "pc/machine.h", False, "a program never sees the machine's inside"),
    ("programs/launch/game.cpp", "pc/pc.h", False, "a program never uses the game's facade"),
]


def command_for(commands, top, source):
    path = os.path.join(top, source)
    for entry in commands:
        if os.path.normpath(os.path.join(entry["directory"], entry["file"])) == path:
            args = entry.get("arguments") or shlex.split(entry["command"])
            return entry["directory"], args, entry["file"]
    sys.exit(f"no compile command for {source}")


def main():
    build = sys.argv[1]
    top = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        for source, header, allowed, rule in CASES:
            directory, args, file = command_for(commands, top, source)
            if os.path.basename(args[0]) == "ccache":
                args = args[1:]
            probe = os.path.join(scratch, os.path.basename(source))
            with open(probe, "w") as f:
                f.write(f'#include "{header}"\n')
            # The source's own place in the command is the probe's; no object is written.
            out = [a for a in args if a not in ("-c",)]
            out = [probe if a == file else a for a in out]
            if "-o" in out:
                at = out.index("-o")
                del out[at:at + 2]
            out += ["-fsyntax-only"]
            result = subprocess.run(out, cwd=directory, capture_output=True, text=True)
            said = (result.stderr.strip().splitlines() or [""])[0]
            ok = (result.returncode == 0) if allowed else (result.returncode != 0 and "No such file" in result.stderr)
            verdict = "ok  " if ok else "FAIL"
            what = "found" if result.returncode == 0 else said
            print(f"{verdict} {source}: #include \"{header}\" ({rule}): {what}")
            failures += not ok
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
