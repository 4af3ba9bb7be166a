#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""The programs' command line and messages as a shell meets them: an
answer that standard output cannot take (a full disk, a pipe whose reader
is gone) ends with exit code 1 and says so, never with SIGPIPE, and a
message on a standard error whose reader is gone does not kill the program
either; TERM, which comes from outside, is written back escaped and cut
short, both in the note on an unknown terminal type and in the refusal of
a terminal that cannot move the cursor.

    command_line.py SCENARIO PATH-TO-VELN [PATH-TO-VELN-WINDOW]
    command_line.py --list
"""
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import time

SCENARIOS = ["write_error", "closed_pipe", "term_escaped", "cursorless_escaped"]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def closed_pipe():
    """The writing end of a pipe whose reading end is closed."""
    read, write = os.pipe()
    os.close(read)
    return write


def run(args, **streams):
    done = subprocess.run(args, stdin=subprocess.DEVNULL, timeout=20, **streams)
    return done.returncode, done


def write_error(programs):
    for program in programs:
        name = os.path.basename(program)
        for option in ("--help", "--version"):
            with open("/dev/full", "w") as full:
                code, done = run([program, option], stdout=full, stderr=subprocess.PIPE)
            check(code == 1, f"{name} {option} >/dev/full: exit code {code}, not 1")
            check(done.stderr == f"{name}: write error: No space left on device\n".encode(),
                  f"{name} {option} >/dev/full said {done.stderr!r}")


def closed_pipe_scenario(programs):
    for program in programs:
        name = os.path.basename(program)
        pipe = closed_pipe()
        code, done = run([program, "--help"], stdout=pipe, stderr=subprocess.PIPE)
        os.close(pipe)
        check(code == 1, f"{name} --help into a closed pipe: exit code {code}, not 1 (-13 is SIGPIPE)")
        check(b"write error: Broken pipe" in done.stderr, f"{name} --help into a closed pipe said {done.stderr!r}")
        pipe = closed_pipe()
        code, _ = run([program, "--no-such-option"], stdout=subprocess.DEVNULL, stderr=pipe)
        os.close(pipe)
        check(code == 2, f"{name} refusing an option to a closed standard error: exit code {code}, not 2")


def veln_on_a_pty(program, env):
    """veln on an 80x25 pty, ended at name entry by Esc: its exit code and
    standard error (a pipe)."""
    master, slave = pty.openpty()
    err_read, err_write = os.pipe()
    process = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=err_write, env=env,
                               start_new_session=True)
    os.close(slave)
    os.close(err_write)
    deadline = time.monotonic() + 20
    shown = b""
    while process.poll() is None and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                shown += os.read(master, 65536)
            except OSError:
                break
        if b"\x1b[" in shown:  # it draws: the names are asked for
            os.write(master, b"\x1b")
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGKILL)
    code = process.wait()
    err = b""
    while chunk := os.read(err_read, 65536):
        err += chunk
    os.close(err_read)
    os.close(master)
    return code, err


def judge_message(what, err, shown):
    check(b"\x1b" not in err and "\u202e".encode() not in err, f"{what}: standard error drives the terminal: {err[:200]!r}")
    check(f'the terminal type "{shown}"'.encode() in err, f"{what}: does not show TERM as \"{shown}\": {err[:300]!r}")
    check(len(err) < 300, f"{what}: {len(err)} bytes of message")


def term_escaped(programs):
    veln = programs[0]
    cases = [("\x1b]0;PWNED\x07\u202egnp.exe", "\\e]0;PWNED\\a\\u202egnp.exe"), ("x" * 100_000, "x" * 97 + "...")]
    for term, shown in cases:
        env = dict(os.environ, TERM=term, LC_ALL="C.UTF-8")
        code, err = veln_on_a_pty(veln, env)
        check(code == 0, f"TERM {term[:20]!r}...: exit code {code}, not 0 after Esc")
        judge_message(f"the note on TERM {term[:20]!r}", err, shown)


def cursorless_escaped(programs):
    veln = programs[0]
    with tempfile.TemporaryDirectory() as terminfo:
        name = "no\u202ecursor\x1b]0;x"
        source = os.path.join(terminfo, "entry.src")
        with open(source, "w", encoding="utf-8") as file:
            file.write(f"{name}|a terminal without cursor motion,\n\tam, cols#80, lines#25,\n")
        subprocess.run(["tic", "-x", "-o", terminfo, source], check=True, capture_output=True)
        env = dict(os.environ, TERM=name, TERMINFO=terminfo, LC_ALL="C.UTF-8")
        code, err = veln_on_a_pty(veln, env)
        check(code == 2, f"a terminal without cursor motion: exit code {code}, not 2")
        check(b"cannot move the cursor" in err, f"a terminal without cursor motion: {err!r}")
        judge_message("the refusal of a terminal without cursor motion", err, "no\\u202ecursor\\e]0;x")


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(SCENARIOS))
        return 0
    scenario, programs = sys.argv[1], [os.path.abspath(p) for p in sys.argv[2:]]
    {"write_error": write_error, "closed_pipe": closed_pipe_scenario, "term_escaped": term_escaped,
     "cursorless_escaped": cursorless_escaped}[scenario](programs)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"{scenario}: passed for", " ".join(os.path.basename(p) for p in programs))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
