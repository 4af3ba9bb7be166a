// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The machine a benchmark ran on, printed beside its figures so that two
// runs' figures can be compared: the CPU model, the cores, the load
// averages (as bench/machine.py says it for the Python benchmarks).
'use strict';
const os = require('os');

function machineLine() {
  const cpus = os.cpus();
  const load = os.loadavg().map((value) => value.toFixed(2)).join(', ');
  return `machine: ${cpus.length ? cpus[0].model : 'unknown CPU'}, ${cpus.length} cores, load ${load} (1, 5, 15 min)`;
}

module.exports = {printMachine: () => console.log(machineLine())};
