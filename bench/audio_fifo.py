# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""What SDL's disk audio driver writes, read from a named pipe as it comes,
with the time each piece arrived, so that a sample's time can be told.

The driver writes one buffer each period through stdio, which passes the
bytes on in blocks of its own size (4096 for a pipe); each block arrives
when the driver writes the buffer that fills it, or later, when this
reader wakes late. A buffer's time is told from the blocks around it: each
block's arrival, less (or plus) the periods between the buffer that filled
it and this one, is a time the buffer was written by; the earliest of them
is taken. The period is the pace the driver kept over the whole recording."""

import array
import os
import select
import threading
import time


class AudioFifo:
    def __init__(self, path, buffer_bytes):
        self.path = path
        self.buffer_bytes = buffer_bytes
        os.mkfifo(path)
        self.fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        # Held open so that the pipe reads as empty, not ended, before the program opens it.
        self.keep = os.open(path, os.O_WRONLY)
        self.data = bytearray()
        self.arrivals = []  # (monotonic ns, bytes read so far)
        self.lock = threading.Lock()
        self.stopping = False
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        while not self.stopping:
            if not select.select([self.fd], [], [], 0.1)[0]:
                continue
            at = time.monotonic_ns()
            piece = os.read(self.fd, 1 << 16)
            with self.lock:
                self.data += piece
                self.arrivals.append((at, len(self.data)))

    def close(self):
        self.stopping = True
        self.thread.join()
        os.close(self.fd)
        os.close(self.keep)

    def samples(self):
        with self.lock:
            data = bytes(self.data[:len(self.data) // 2 * 2])
        return array.array("h", data)

    def period_ns(self):
        """The driver's pace: ns per buffer over the recording."""
        with self.lock:
            (first_ns, first_end), (last_ns, last_end) = self.arrivals[0], self.arrivals[-1]
        return (last_ns - first_ns) * self.buffer_bytes / (last_end - first_end)

    def written_ns(self, offset, around=2):
        """When the driver was handed the buffer holding byte offset, from
        the block that holds it and around blocks either side."""
        period = self.period_ns()
        with self.lock:
            arrivals = list(self.arrivals)
        holding = next(i for i, (_, end) in enumerate(arrivals) if end > offset)
        buffer = offset // self.buffer_bytes
        return min(at - ((end - 1) // self.buffer_bytes - buffer) * period
                   for at, end in arrivals[max(0, holding - around):holding + around + 1])

    def onsets(self, silence):
        """Byte offsets of the first sample of each sound that follows at least silence samples of silence."""
        out = []
        quiet = silence
        for i, sample in enumerate(self.samples()):
            if sample == 0:
                quiet += 1
                continue
            if quiet >= silence:
                out.append(2 * i)
            quiet = 0
        return out
