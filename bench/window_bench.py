#!/usr/bin/env python3
"""Benchmark of veln-window on an Xvfb desktop of its own:

  - CPU time of the whole process (every thread: SDL's audio thread and the
    renderer's) while the game waits at the move prompt for 5 s, with the
    cursor blinking; target under 0.5% of a core; and the X server's share
    meanwhile; the threads and the resident set (target under 20 MB);
  - key to pixel: from xdotool's start (and its end) to the first frame that
    shows the digit typed at the move prompt, median of 10 (target < 3 ms);
  - the wall time of the first turn's marking sweep, with all twelve boards
    open, from the Enter that ends the reply to the first frame that shows
    the computer's prompt, against the ideal 108 x 15 ms = 1620 ms; target
    within 1%.

Usage: python3 bench/window_bench.py [VELN_WINDOW] [RENDER_DRIVER...]
(default build/test/veln-window, and the host's own choice of renderer;
name drivers such as "opengl software" to measure each)."""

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
        server = desktop.server.pid
        before, server_before, start = cpu_seconds(pid), cpu_seconds(server), time.monotonic()
        time.sleep(IDLE_SECONDS)
        idle = cpu_seconds(pid) - before
        elapsed = time.monotonic() - start
        idle_share = idle / elapsed
        server_share = (cpu_seconds(server) - server_before) / elapsed
        with open("/proc/%d/status" % pid) as f:
            status = dict(line.split(":", 1) for line in f)
        rss_mb = int(status["VmRSS"].split()[0]) / 1024
        threads = int(status["Threads"])

        from_start, from_end = [], []
        for i in range(10):
            digit = str(i)
            frames = len(window.frames())
            sent = time.monotonic_ns()
            window.desktop.run(["xdotool", "key", digit])
            returned = time.monotonic_ns()
            shown = window.wait_frame(lambda row23, _, d=digit: row23.rstrip().endswith("? " + d),
                                      "the digit echoed", start=frames)
            from_start.append((shown - sent) / 1e6)
            from_end.append((shown - returned) / 1e6)
            window.desktop.run(["xdotool", "key", "BackSpace"])
            time.sleep(0.15)
        from_start.sort()
        from_end.sort()
        key_ms = (from_start[5], from_end[5])

        window.type("1")
        time.sleep(0.2)
        frames = len(window.frames())
        sent = time.monotonic_ns()
        window.keys("Return")
        shown = window.wait_frame(lambda row23, _: "Computer" in row23 and "your turn" in row23,
                                  "the computer's turn", start=frames)
        sweep_ms = (shown - sent) / 1e6
        return idle, idle_share, sweep_ms, server_share, rss_mb, threads, key_ms
    finally:
        window.kill()
        desktop.close()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "test", "veln-window")
    drivers = sys.argv[2:] or [None]
    for driver in drivers:
        idle, share, sweep_ms, server_share, rss_mb, threads, key_ms = measure(os.path.abspath(program), driver)
        name = driver or "the host's choice"
        print(f"renderer {name}:")
        print(f"  idle CPU at the prompt:  {idle * 1000:.1f} ms in {IDLE_SECONDS:.0f} s, {share:.3%} of a core "
              f"(target < 0.5%); the X server {server_share:.3%}")
        print(f"  resident set:            {rss_mb:.1f} MB, {threads} threads (target < 20 MB)")
        print(f"  key to pixel, median:    {key_ms[0]:.1f} ms from xdotool's start, {key_ms[1]:.1f} ms from its end "
              f"(target < 3 ms)")
        print(f"  sweep, 12 boards open:   {sweep_ms:.0f} ms against {IDEAL_SWEEP_MS} ms "
              f"({(sweep_ms - IDEAL_SWEEP_MS) / IDEAL_SWEEP_MS:+.1%}; target within 1%)")


if __name__ == "__main__":
    main()
