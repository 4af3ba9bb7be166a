#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""Benchmark of veln-window on an Xvfb desktop of its own, for each renderer
named, run as players run it: no trace, nothing written but what the window
shows. A first run with the trace (VELN_TRACE) only learns the screens it
waits for, the name pop-up and Ann's move prompt: where the echo goes and
how each is drawn; the runs measured tell them by the window's pixels.

  - idle: CPU time of the whole process (every thread: SDL's audio thread
    and the renderer's) while the game waits at the move prompt for 5 s with
    the cursor blinking, target under 0.5% of a core; and the X server's
    CPU time meanwhile (every thread), which draws what the window sends;
  - the resident set (target under 20 MB) and the threads;
  - key to pixel, median of 25 digits typed at the move prompt (target
    under 3 ms): from the moment this benchmark's own X client has written
    a key press of the XTEST extension to the server's socket (XFlush) to
    the moment the server's DAMAGE event, which it sends once it has drawn
    into the window, reaches that client, for the change that shows the
    key's echo. That covers the server's turning the fake key into a
    KeyPress for the window, the program's wake-up in SDL's event wait, the
    game's echo, the host's drawing of what changed, its transfer to the
    server and the server's drawing; not the keyboard, a compositor or the
    screen's refresh. The client's own wake-up on the event is in it
    (0.1-0.2 ms here). Each key goes 5 ms after a blink of the cursor (the
    only other change at the prompt, every 133 ms). Each change is verified
    by its pixels: the echo's cell must show the digit exactly as the pixel
    renderer draws it there (window_screen_images, from the learnt screen);
    a change that does not is passed over, and counted;
  - the wall time of the first turn's marking sweep, with all twelve boards
    open, from the Enter that ends the reply to the change that shows the
    computer's prompt (its name where Ann's was, in pixels), against the
    ideal 108 x 15 ms = 1620 ms; target within 1%.

Then, once, with the host's own drawing and SDL's disk audio driver writing
at real pace into a pipe (SDL_DISKAUDIODELAY 10 ms, the host's buffer):
audio onset, median of 8 keys refused by the full name field (each beeps
220 Hz for 200 ms), from the key written to the server's socket as above
to the moment SDL hands the driver the buffer that holds the tone's first
sample (audio_fifo.py tells when). A sound card plays that buffer after
its own buffering. Last, the machine it ran on.

Usage: /usr/bin/python3 bench/window_bench.py [VELN_WINDOW [RENDER_DRIVER...]]
Debian's own Python, which has python3-xlib. The default is
build/test/veln-window and the host's own drawing; name SDL's renderers
("" for the host's own, "opengl", "software") to measure each.
window_screen_images is taken from beside VELN_WINDOW's build
(tests/window/), or from VELN_SCREEN_IMAGES. Run it pinned to idle cores
(taskset -c ...): the X server and the program inherit them."""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "window"))
from desktop import Desktop, Failure, VelnWindow, read_ppm, row  # noqa: E402
from audio_fifo import AudioFifo  # noqa: E402
from machine import print_machine  # noqa: E402
from xclient import XClient  # noqa: E402

IDEAL_SWEEP_MS = 108 * 15
IDLE_SECONDS = 5.0
KEY_TRIALS = 25
BEEPS = 8
NAME_FIELD = 20  # characters
SAMPLE_RATE = 48000
AUDIO_BUFFER_BYTES = SAMPLE_RATE // 100 * 2  # the host's 10 ms buffer of 16-bit mono samples
NAME_POPUP = "Enter the name of player,"
HUMAN_TURN = re.compile(r"\s*It's your turn, Ann\. Which number do you choose\?\s*")
IMAGE = (640, 400)  # the colour adapter's picture
CELL = (8, 16)
WINDOW = (640, 480)  # that picture on the 4:3 monitor, at scale 1 on the bench's desktop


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


class Screens:
    """The screens the benchmark waits for, as the window draws them, learnt
    from one run with the trace: the name pop-up, and Ann's move prompt with
    where its echo goes. A screen is told by its cells' pixels as the pixel
    renderer draws them, on the 4:3 monitor."""

    def __init__(self, program, images):
        self.images = images
        self.folder = tempfile.mkdtemp(prefix="veln-window-bench-")
        desktop = Desktop()
        window = VelnWindow(desktop, program, [], {"SDL_AUDIODRIVER": "dummy"})
        try:
            index = window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
            popup = window.trace.waits()[index]
            window.type("Ann")
            window.keys("Return", "Return")
            index = window.wait_screen(lambda s: HUMAN_TURN.fullmatch(row(s, 23)), "Ann's turn")
            prompt = window.trace.waits()[index]
        finally:
            window.kill()
            desktop.close()
        self.popup = self.cells_of(popup, 4, row(popup["rows"], 5).index(NAME_POPUP), len(NAME_POPUP))
        field = [int(field) for field in popup["cursor"].split()]
        self.full_field = self.cells_of(popup, field[1], field[0], NAME_FIELD - 1, text="b" * (NAME_FIELD - 1))
        cursor = [int(field) for field in prompt["cursor"].split()]
        self.echo_column, self.echo_row = cursor[0], cursor[1]  # 0-based: the echo's cell
        self.ann = self.cells_of(prompt, 22, row(prompt["rows"], 23).index("Ann"), 3)
        self.digits = {digit: self.cells_of(prompt, self.echo_row, self.echo_column, 1, text=digit)
                       for digit in "0123456789"}

    def cells_of(self, record, row_index, column, count, text=None):
        """(rectangle, the pixels it may show) for count cells of a traced
        screen's row from column, with text written there (the cursor moved
        past it). The picture's rows are stretched to the monitor's by the
        host's own drawing or by one of SDL's renderers, which pick the
        source row each in its own way: any of them counts."""
        cells = bytearray(record["cells"])
        cursor = [int(field) for field in record["cursor"].split()]
        if text is not None:
            for i, ch in enumerate(text):
                cells[2 * (row_index * 80 + column + i)] = ord(ch)
            cursor[0], cursor[1] = column + len(text), row_index
        path = os.path.join(self.folder, "trace.log")
        with open(path, "w") as f:
            f.write("wait 0 0\n%s\n" % " ".join(map(str, cursor)))
            for r in range(25):
                f.write(bytes(cells[r * 160:(r + 1) * 160]).hex() + "\n")
        subprocess.run([self.images, path, "0", self.folder], check=True, timeout=20)
        with open(os.path.join(self.folder, "screen-0-0.ppm"), "rb") as f:
            width, _, rgb = read_ppm(f.read())
        top = -(-row_index * CELL[1] * WINDOW[1] // IMAGE[1])
        bottom = -(-(row_index + 1) * CELL[1] * WINDOW[1] // IMAGE[1])
        rect = (column * CELL[0], top, count * CELL[0], bottom - top)
        x, y, w, h = rect
        mappings = (lambda wy: wy * IMAGE[1] // WINDOW[1],  # the host's own
                    lambda wy: (2 * wy + 1) * IMAGE[1] // (2 * WINDOW[1]),  # a pixel's centre
                    lambda wy: wy * ((IMAGE[1] << 16) // WINDOW[1]) >> 16)  # SDL's software stretch
        looks = set()
        for source_row in mappings:
            out = bytearray()
            for wy in range(y, y + h):
                iy = min(source_row(wy), row_index * CELL[1] + CELL[1] - 1)
                out += rgb[(iy * width + x) * 3:(iy * width + x + w) * 3]
            looks.add(bytes(out))
        return rect, looks


def shows(client, cells):
    rect, looks = cells
    return client.pixels(*rect) in looks


def wait_shows(client, cells, what, limit=30.0):
    end = time.monotonic() + limit
    while not shows(client, cells):
        if time.monotonic() > end:
            raise Failure("the window did not show " + what)
        client.next_change(0.2)


def to_move_prompt(window, client, screens):
    wait_shows(client, screens.popup, "the name pop-up")
    time.sleep(0.3)  # the program goes on to read the name
    window.type("Ann")
    window.keys("Return", "Return")
    wait_shows(client, screens.ann, "Ann's turn")


def idle_figures(desktop, window):
    pid, server = window.process.pid, desktop.server.pid
    before, server_before, start = cpu_seconds(pid), cpu_seconds(server), time.monotonic()
    time.sleep(IDLE_SECONDS)
    program, x_server = cpu_seconds(pid) - before, cpu_seconds(server) - server_before
    elapsed = time.monotonic() - start
    with open("/proc/%d/status" % pid) as f:
        status = dict(line.split(":", 1) for line in f)
    return {"idle": program / elapsed, "x_idle": x_server / elapsed,
            "rss_mb": int(status["VmRSS"].split()[0]) / 1024, "threads": int(status["Threads"])}


def key_to_pixel(client, screens):
    """Key to pixel in ms for each digit, and how many changes came first that were not its echo."""
    pixel, others = [], 0
    for i in range(KEY_TRIALS):
        digit = str(i % 10)
        # Just after a blink (the cursor's is the only change at the
        # prompt, every 133 ms), so that the next change is the key's.
        if client.next_change(1.0) is None:
            raise Failure("the cursor did not blink")
        client.settle(0.005)
        sent = client.press(digit, sync=False)
        while True:
            changed = client.next_change(1.0)
            if changed is None:
                raise Failure("the window did not show the echo of the key %s" % digit)
            if shows(client, screens.digits[digit]):
                break
            others += 1
        client.release(digit)
        pixel.append((changed - sent) / 1e6)
        client.tap("BackSpace")
        end = time.monotonic() + 5
        while shows(client, screens.digits[digit]):
            if time.monotonic() > end:
                raise Failure("the digit %s was not erased" % digit)
            client.next_change(0.2)
    return pixel, others


def sweep_ms(client, screens):
    """From the Enter after the reply 1 to the change that shows the computer's name where Ann's was."""
    client.tap("1")
    time.sleep(0.2)
    client.settle(0.05)
    sent = client.tap("Return")  # held, it would repeat; what the release reads meanwhile is not the prompt
    end = time.monotonic() + 10
    while True:
        changed = client.next_change(max(0.0, end - time.monotonic()))
        if changed is None:
            raise Failure("the computer's prompt did not come")
        x, y, w, h = client.last_area
        (_, top, _, height), ann = screens.ann
        if y >= top + height or y + h <= top:
            continue
        name = client.pixels(*screens.ann[0])
        if name not in ann and len({name[i:i + 3] for i in range(0, len(name), 3)}) > 1:  # another name, drawn
            return (changed - sent) / 1e6


def measure(program, driver, screens):
    desktop = Desktop()
    env = {"SDL_AUDIODRIVER": "dummy"}
    if driver:
        env["SDL_RENDER_DRIVER"] = driver
    window = VelnWindow(desktop, program, [], env, traced=False)
    client = None
    try:
        client = XClient(desktop.display, window.window)
        if client.size() != WINDOW:
            raise Failure("the window is %dx%d, not %dx%d" % (client.size() + WINDOW))
        to_move_prompt(window, client, screens)
        client.close()  # it would hear every blink meanwhile
        client = None
        time.sleep(0.5)
        figures = idle_figures(desktop, window)
        client = XClient(desktop.display, window.window)
        figures["pixel"], figures["others"] = key_to_pixel(client, screens)
        figures["sweep"] = sweep_ms(client, screens)
        return figures
    finally:
        if client is not None:
            client.close()
        window.kill()
        desktop.close()


def audio_onsets(program, screens):
    """ms from each refused key to its tone's first sample handed to the driver."""
    desktop = Desktop()
    fifo = AudioFifo(os.path.join(desktop.folder, "audio.raw"), AUDIO_BUFFER_BYTES)
    env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": fifo.path, "SDL_DISKAUDIODELAY": "10"}
    window = VelnWindow(desktop, program, [], env, traced=False)
    client = None
    try:
        client = XClient(desktop.display, window.window)
        wait_shows(client, screens.popup, "the name pop-up")
        time.sleep(0.3)  # the program goes on to read the name
        window.type("b" * NAME_FIELD)
        wait_shows(client, screens.full_field, "a full name field")
        time.sleep(0.2)
        keys = []
        for _ in range(BEEPS):
            keys.append(client.tap("b"))  # refused in the full field, with a beep
            time.sleep(1.0)  # the tone, and the half second of silence that ends the sound
        onsets = fifo.onsets(SAMPLE_RATE // 10)
        if len(onsets) != BEEPS:
            raise Failure("%d refused keys gave %d tones" % (BEEPS, len(onsets)))
        return [(fifo.written_ns(offset) - key) / 1e6 for key, offset in zip(keys, onsets)]
    finally:
        if client is not None:
            client.close()
        window.kill()
        fifo.close()
        desktop.close()


def spread(values):
    return "%.2f ms (%.2f-%.2f)" % (statistics.median(values), min(values), max(values))


def main():
    default = os.path.join(HERE, "..", "build", "test", "veln-window")
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    drivers = sys.argv[2:] or [None]
    images = os.environ.get("VELN_SCREEN_IMAGES") or os.path.join(os.path.dirname(program), "tests", "window",
                                                                   "window_screen_images")
    screens = Screens(program, images)
    columns = [(driver or "host's own", measure(program, driver, screens)) for driver in drivers]
    lines = [
        ("idle CPU, the program (< 0.5%)", lambda f: "%.3f%%" % (100 * f["idle"])),
        ("idle CPU, the X server", lambda f: "%.3f%%" % (100 * f["x_idle"])),
        ("resident set (< 20 MB), threads", lambda f: "%.1f MB, %d" % (f["rss_mb"], f["threads"])),
        ("key to pixel (< 3 ms)", lambda f: spread(f["pixel"])),
        ("changes before an echo", lambda f: "%d of %d keys" % (f["others"], KEY_TRIALS)),
        ("sweep (1620 ms, within 1%)",
         lambda f: "%.0f ms (%+.1f%%)" % (f["sweep"], 100 * (f["sweep"] / IDEAL_SWEEP_MS - 1))),
    ]
    width = max(len(label) for label, _ in lines)
    cells = [[show(figures) for _, figures in columns] for _, show in lines]
    column_width = max(len(text) for text in [name for name, _ in columns] + sum(cells, []))
    print("%-*s  %s" % (width, "renderer", "  ".join("%-*s" % (column_width, name) for name, _ in columns)))
    for (label, _), texts in zip(lines, cells):
        print("%-*s  %s" % (width, label, "  ".join("%-*s" % (column_width, text) for text in texts)))
    print("%-*s  %s" % (width, "audio onset (host's own)", spread(audio_onsets(program, screens))))
    print("median (least-most) of %d keys: XTEST key sent to the DAMAGE event of the change that shows its echo,"
          % KEY_TRIALS)
    print("its cell's pixels as the renderer draws them; of %d beeps: key sent to the tone's first sample handed"
          % BEEPS)
    print("to SDL's disk driver; no trace in the runs measured")
    print_machine()


if __name__ == "__main__":
    main()
