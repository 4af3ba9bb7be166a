#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""Benchmark of the terminal front end: one scripted game in a pty.

    python3 bench/terminal_bench.py [PATH-TO-VELN]

Prints, for one player against the computer:
  - bytes sent to the terminal per turn, against one full repaint (the
    host repaints everything on SIGWINCH, which gives the full size);
  - CPU time, wake-ups (context switches) and bytes sent while idle at the
    move prompt for 5 s, and at the winner's announcement (which keeps
    testing for a key, its line blinking) for 5 s;
  - the wall time of the first turn's marking sweep, with all twelve
    boards open, against the ideal 108 x 15 ms = 1620 ms.
Targets: a turn well under a quarter of a full repaint, under 0.1% of a
core idle, the sweep within 3% of ideal. Then the machine it ran on.
"""
import os
import re
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from ptydriver import Veln, prompt_of, start_one_player  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from machine import print_machine  # noqa: E402

IDEAL_SWEEP_MS = 108 * 15
IDLE_SECONDS = 5.0


def context_switches(pid):
    """How often the program has gone to sleep or been put aside: its wake-ups."""
    with open(f"/proc/{pid}/status") as f:
        fields = dict(line.split(":", 1) for line in f)
    return int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])


def idle(veln):
    """(CPU ns, wake-ups, bytes sent, seconds) over IDLE_SECONDS of a program left alone."""
    cpu, wakes, sent, wall = veln.cpu_ns(), context_switches(veln.pid), veln.bytes, time.monotonic()
    veln.pump(IDLE_SECONDS)
    seconds = time.monotonic() - wall
    return veln.cpu_ns() - cpu, context_switches(veln.pid) - wakes, veln.bytes - sent, seconds


def idle_line(figures):
    cpu_ns, wakes, sent, seconds = figures
    return (f"{cpu_ns / 1e6:.2f} ms in {seconds:.0f} s, {cpu_ns / (seconds * 1e9):.3%} of a core (target < 0.1%), "
            f"{wakes / seconds:.1f} wake-ups and {sent / seconds:.0f} bytes a second")


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "test", "veln")
    veln = Veln(os.path.abspath(path))
    start_one_player(veln, "Ann")
    human, computer = prompt_of(veln, "Ann"), prompt_of(veln, "\u263aComputer\u263a")
    veln.wait_for(human)
    veln.pump(0.5)

    at_prompt = idle(veln)

    # One full repaint: the host draws everything again on a resize.
    before = veln.bytes
    os.kill(veln.pid, signal.SIGWINCH)
    veln.pump(0.5)
    full_repaint = veln.bytes - before

    # The game: Ann calls the lowest number nobody has called yet.
    taken = set()
    turns = []
    sweep_ms = None
    while True:
        number = min(set(range(1, 28)) - taken)
        taken.add(number)
        start_bytes, start_time = veln.bytes, time.monotonic()
        veln.type(f"{number}\r")
        at = veln.wait_for(lambda: computer() or "The winner is" in veln.screen.line(23))
        if sweep_ms is None:
            sweep_ms = (at - start_time) * 1000
        turns.append(veln.bytes - start_bytes)
        if "The winner is" in veln.screen.line(23):
            break
        start_bytes = veln.bytes
        veln.wait_for(lambda: re.search(r"choose\?\s+(\d+)$", veln.screen.line(23)) is not None)
        taken.add(int(re.search(r"(\d+)$", veln.screen.line(23)).group(1)))
        veln.wait_for(lambda: human() or "The winner is" in veln.screen.line(23))
        turns.append(veln.bytes - start_bytes)
        if "The winner is" in veln.screen.line(23):
            break

    game_cpu_ms = veln.cpu_ns() / 1e6

    # Idle at the winner's announcement, which tests for a key again and again.
    veln.pump(0.5)
    at_winner = idle(veln)

    veln.type(" ")
    veln.wait_for(lambda: "Play again" in veln.screen.line(7))
    veln.type("n")
    veln.pump(1.0)
    _, status = os.waitpid(veln.pid, 0)

    per_turn = sum(turns) / len(turns)
    print(f"turns played:            {len(turns)}")
    print(f"full repaint:            {full_repaint} bytes")
    print(f"bytes per turn:          {per_turn:.0f} average, {max(turns)} at most "
          f"({per_turn / full_repaint:.1%} and {max(turns) / full_repaint:.1%} of a full repaint; target < 25%)")
    print(f"idle at the prompt:      {idle_line(at_prompt)}")
    print(f"idle at the winner:      {idle_line(at_winner)}")
    print(f"sweep, 12 boards open:   {sweep_ms:.0f} ms against {IDEAL_SWEEP_MS} ms "
          f"({(sweep_ms - IDEAL_SWEEP_MS) / IDEAL_SWEEP_MS:+.1%}; target within 3%)")
    print(f"CPU for the whole run:   {game_cpu_ms:.0f} ms")
    print(f"exit code:               {os.waitstatus_to_exitcode(status)}")
    print_machine()


if __name__ == "__main__":
    main()
