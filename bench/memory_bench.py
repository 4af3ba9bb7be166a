#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""Memory of the terminal front end over many games, in a pty.

    python3 bench/memory_bench.py [PATH-TO-VELN [GAMES [REPORT-EVERY]]]

One player against the computer plays GAMES games (200 unless given), the
same players each time; at the play-again prompt after game 10, after every
REPORT-EVERY games (50 unless given) and after the last, it prints veln's
resident set (VmRSS) and its peak (VmHWM). Target: flat from game 10 on,
whatever the number of games. Then the machine it ran on.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from ptydriver import Veln, play_game, start_one_player  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from machine import print_machine  # noqa: E402


def memory_kb(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                fields[key] = int(value.split()[0])
    return fields["VmRSS"], fields["VmHWM"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "test", "veln"))
    games = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    every = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    veln = Veln(path)
    start_one_player(veln, "Ann")
    began = time.monotonic()
    at_game_10 = None
    for game in range(1, games + 1):
        play_game(veln)
        veln.type(" ")  # the winner line waits for a key
        veln.wait_for(lambda: "Play again" in veln.screen.line(7))
        rss, peak = memory_kb(veln.pid)
        if game == 10:
            at_game_10 = rss
        if game in (1, 10, games) or game % every == 0:
            print(f"after game {game:4d}: RSS {rss / 1024:6.2f} MB, peak {peak / 1024:6.2f} MB, "
                  f"{time.monotonic() - began:6.0f} s", flush=True)
        veln.type("n" if game == games else "y")
    veln.pump(1.0)
    _, status = os.waitpid(veln.pid, 0)
    if at_game_10 is not None:
        print(f"growth from game 10 to game {games}: {(rss - at_game_10) / 1024:+.2f} MB")
    print(f"exit code: {os.waitstatus_to_exitcode(status)}")
    print_machine()


if __name__ == "__main__":
    main()
