#!/usr/bin/env python3
"""Benchmark of veln-window on an Xvfb desktop of its own:

  - CPU time of the whole process (every thread: SDL's audio thread and the
    renderer's) while the game waits at the move prompt for 5 s, with the
    cursor blinking; target under 1% of a core;
  - the wall time of the first turn's marking sweep, with all twelve boards
    open, from the Enter that ends the reply to the first frame that shows
    the computer's prompt, against the ideal 108 x 15 ms = 1620 ms; target
    within 3%.

Usage: python3 bench/window_bench.py [VELN_WINDOW] [RENDER_DRIVER...]
(default build/test/veln-window, and SDL's own choice of renderer; name
drivers such as "opengl software" to measure each)."""

import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
from desktop import Desktop, VelnWindow, row  # noqa: E402

IDEAL_SWEEP_MS = 108 * 15
IDLE_SECONDS = 5.0


def cpu_seconds(pid):
    """CPU time of every thread of pid, to the nanosecond (schedstat's first field)."""
    total = 0
    folder = "/proc/%d/task" % pid
    for task in os.listdir(folder):
        try:
            with open(os.path.join(folder, task, "schedstat")) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:  # the thread ended meanwhile
            pass
    return total / 1e9


def measure(program, driver):
    desktop = Desktop()
    env = {"SDL_AUDIODRIVER": "dummy"}
    if driver:
        env["SDL_RENDER_DRIVER"] = driver
    window = VelnWindow(desktop, program, [], env)
    try:
        human = re.compile(r"\s*It's your turn, Ann\. Which number do you choose\?\s*")
        window.wait_screen(lambda s: "Enter the name of player," in row(s, 5), "the name pop-up")
        window.type("Ann")
        window.keys("Return", "Return")
        window.wait_screen(lambda s: human.fullmatch(row(s, 23)), "Ann's turn")
        time.sleep(0.5)

        pid = window.process.pid
        before, start = cpu_seconds(pid), time.monotonic()
        time.sleep(IDLE_SECONDS)
        idle = cpu_seconds(pid) - before
        idle_share = idle / (time.monotonic() - start)

        window.type("1")
        time.sleep(0.2)
        frames = len(window.frames())
        sent = time.monotonic_ns()
        window.keys("Return")
        shown = window.wait_frame(lambda row23, _: "Computer" in row23 and "your turn" in row23,
                                  "the computer's turn", start=frames)
        sweep_ms = (shown - sent) / 1e6
        return idle, idle_share, sweep_ms
    finally:
        window.kill()
        desktop.close()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "test", "veln-window")
    drivers = sys.argv[2:] or [None]
    for driver in drivers:
        idle, share, sweep_ms = measure(os.path.abspath(program), driver)
        name = driver or "SDL's choice"
        print(f"renderer {name}:")
        print(f"  idle CPU at the prompt:  {idle * 1000:.1f} ms in {IDLE_SECONDS:.0f} s, {share:.3%} of a core "
              f"(target < 1%)")
        print(f"  sweep, 12 boards open:   {sweep_ms:.0f} ms against {IDEAL_SWEEP_MS} ms "
              f"({(sweep_ms - IDEAL_SWEEP_MS) / IDEAL_SWEEP_MS:+.1%}; target within 3%)")


if __name__ == "__main__":
    main()
