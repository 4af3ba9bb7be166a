#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""What a terminal sends of its own at the name prompt (a colour reply, a
status report, an APC string, mouse reports in each encoding, focus
reports) is dropped whole: the name is what was typed around it.

    terminal_replies.py PATH-TO-VELN"""
import os
import sys

import ptydriver as tb

REPLIES = [
    b"\x1b]11;rgb:0000/0000/0000\x07",  # OSC, ended by BEL
    b"\x1b]10;rgb:ffff/ffff/ffff\x1b\\",  # OSC, ended by ST
    b"\x1bP1$r0m\x1b\\",  # DCS
    b"\x1b_Gi=1;OK\x1b\\",  # APC
    b"\x1b[M !!",  # X10 mouse
    b"\x1b[<0;10;5M\x1b[<0;10;5m",  # SGR mouse
    b"\x1b[32;10;5M",  # urxvt mouse
    b"\x1b[I\x1b[O",  # focus in and out
]


def main():
    veln = tb.Veln(os.path.abspath(sys.argv[1]), controlling=False)
    veln.wait_for(lambda: "Enter the name of player," in veln.screen.line(5))
    veln.pump(0.3)
    veln.type("An")
    for reply in REPLIES:  # each as the terminal answers, in a write of its own
        os.write(veln.fd, reply)
        veln.pump(0.05)
    os.write(veln.fd, b"n" + b"".join(REPLIES) + b"ie")  # and all in one
    veln.pump(0.3)
    veln.type("\r\r")
    veln.wait_for(tb.prompt_of(veln, "Annie"), limit=30)
    veln.process.kill()
    veln.process.wait()
    print("the name is Annie")


if __name__ == "__main__":
    main()
