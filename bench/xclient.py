# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""A persistent X client for the window benchmark: it presses keys through
the XTEST extension on its own open connection, and hears from the DAMAGE
extension when the X server changes a window's pixels.

Times are CLOCK_MONOTONIC (time.monotonic_ns), the clock of the window
host's frame log. A key's time is taken once the fake key's request is on
the server's socket (XFlush); the server, idle, turns it into a KeyPress for
the focused window at once. A change's time is taken when the DamageNotify
event arrives here (its rectangle is kept as last_area): the server sends it once it has drawn the pixels into
the window; this client's own wake-up on its arrival is in the time. It
sleeps while it waits: a client that polled its socket instead would hold
the processor on which the kernel wakes the server it has just written to,
and delay it by milliseconds."""

import select
import time

from Xlib import X, XK, display
from Xlib.ext import damage, xtest


class XClient:
    def __init__(self, display_name, window_id):
        self.display = display.Display(display_name)
        for extension in ("XTEST", "DAMAGE"):
            if not self.display.has_extension(extension):
                raise RuntimeError("the X server has no %s extension" % extension)
        self.display.damage_query_version()  # the server takes no other DAMAGE request before it
        self.damage_event = self.display.extension_event.DamageNotify
        self.window = self.display.create_resource_object("window", int(window_id, 0))
        # One event for each drawing request that touches the window.
        self.damage = self.window.damage_create(damage.DamageReportRawRectangles)
        self.last_area = None  # (x, y, width, height) of the last change heard
        self.display.sync()

    def keycode(self, name):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        if code == 0:
            raise RuntimeError("no key for %r" % name)
        return code

    def press(self, name, sync=True):
        """Presses the key; the time (ns) its request was sent. Without
        sync, nothing is read from the server meanwhile, so an event that
        comes after it is timed when it comes."""
        code = self.keycode(name)
        xtest.fake_input(self.display, X.KeyPress, code)
        self.display.flush()
        sent = time.monotonic_ns()
        if sync:
            self.display.sync()
        return sent

    def release(self, name):
        xtest.fake_input(self.display, X.KeyRelease, self.keycode(name))
        self.display.sync()

    def tap(self, name):
        at = self.press(name)
        self.release(name)
        return at

    def next_change(self, limit):
        """The time (ns) the next change of the window's pixels arrives, or
        None within limit seconds. An event already read is timed now."""
        end = time.monotonic() + limit
        while True:
            arrived = time.monotonic_ns()
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type == self.damage_event:
                    self.last_area = (event.area.x, event.area.y, event.area.width, event.area.height)
                    return arrived
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.display], [], [], left)[0]:
                return None

    def size(self):
        geometry = self.window.get_geometry()
        return geometry.width, geometry.height

    def pixels(self, x, y, width, height):
        """The window's pixels in that rectangle as the server holds them: RGB bytes, row by row."""
        image = self.window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
        out = bytearray()
        for i in range(0, width * height * 4, 4):  # 24-bit depth: B, G, R and a pad byte
            out += bytes((data[i + 2], data[i + 1], data[i]))
        return bytes(out)

    def settle(self, quiet):
        """Waits until the window's pixels have not changed for quiet seconds."""
        while self.next_change(quiet) is not None:
            pass

    def close(self):
        self.display.damage_destroy(self.damage)
        self.display.close()
