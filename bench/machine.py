# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""The machine a benchmark ran on, printed beside its figures so that two
runs' figures can be compared: the CPU model, the cores this process may
use of all there are, and the load averages at the moment."""

import os


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key.strip() == "model name":
                    return value.strip()
    except OSError:
        pass
    return "unknown CPU"


def describe():
    usable = len(os.sched_getaffinity(0))
    load = ", ".join("%.2f" % value for value in os.getloadavg())
    return "machine: %s, %d of %d cores, load %s (1, 5, 15 min)" % (cpu_model(), usable, os.cpu_count(), load)


def print_machine():
    print(describe(), flush=True)
