#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""CPU at the move prompt: Debian's RetroArch running veln_libretro.so beside
veln-window, each on an Xvfb desktop of its own, each waiting at Ann's first
prompt with the cursor blinking. Counts every thread of the process (for
RetroArch, its video and audio threads too) and of the X server, over
IDLE_SECONDS. RetroArch runs the core every frame whatever it shows: its
figure is the frontend's frame loop (OpenGL on llvmpipe, no vertical sync
under Xvfb, so it keeps to the core's rate by sleeping) as much as the core.

Usage: bench/libretro_cpu.py [build/test/veln_libretro.so] [build/test/veln-window]"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "libretro"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "window"))
from desktop import Desktop, VelnWindow, row  # noqa: E402
from retroarch import NAME_POPUP, RetroArch, deal_the_boards  # noqa: E402
from window_bench import cpu_seconds  # noqa: E402

IDLE_SECONDS = 10.0


def retroarch_pid(wrapper):
    """The retroarch process under dbus-run-session."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/comm" % pid) as f:
                name = f.read().strip()
        except OSError:
            continue
        if name == "retroarch" and int(fields[1]) == wrapper:
            return int(pid)
    return None


def at_the_move_prompt(screen):
    return row(screen, 23).strip() == "It's your turn, Ann. Which number do you choose?"


def idle(desktop, pid):
    before, server_before, start = cpu_seconds(pid), cpu_seconds(desktop.server.pid), time.monotonic()
    time.sleep(IDLE_SECONDS)
    elapsed = time.monotonic() - start
    return (cpu_seconds(pid) - before) / elapsed, (cpu_seconds(desktop.server.pid) - server_before) / elapsed


def under_retroarch(core):
    desktop = Desktop(screen="1600x1200x24")
    retroarch = None
    try:
        retroarch = RetroArch(desktop, core, 10 ** 7)
        deal_the_boards(retroarch)
        retroarch.wait_trace(at_the_move_prompt, "Ann's turn")
        pid = desktop.wait_for(lambda: retroarch_pid(retroarch.process.pid), "the retroarch process")
        return idle(desktop, pid)
    finally:
        if retroarch:
            retroarch.kill()
        desktop.close()


def in_the_window(program):
    desktop = Desktop()
    window = None
    try:
        window = VelnWindow(desktop, program)
        window.wait_screen(lambda screen: NAME_POPUP in row(screen, 5), "the name pop-up")
        window.type("Ann")
        window.keys("Return", "Return")
        window.wait_screen(at_the_move_prompt, "Ann's turn")
        return idle(desktop, window.process.pid)
    finally:
        if window:
            window.kill()
        desktop.close()


def main():
    core = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/test/veln_libretro.so")
    program = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build/test/veln-window")
    with open("/proc/cpuinfo") as f:
        model = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:2])
    print("machine: %s, %d cores, load %s" % (model, os.cpu_count(), load))
    for name, measure, what in (("RetroArch with the core", under_retroarch, core),
                                ("veln-window", in_the_window, program)):
        own, server = measure(what)
        print("%-24s %6.2f%% of a core, the X server %6.2f%% (at the move prompt, %.0f s)" %
              (name, 100 * own, 100 * server, IDLE_SECONDS))


if __name__ == "__main__":
    main()
