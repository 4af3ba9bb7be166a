// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The machine a benchmark ran on, printed beside its figures so that two
// runs' figures can be compared: the CPU model, the cores, the load
// averages. (bench/machine.py and bench/machine.js say the same for the
// other benchmarks.)
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// Under node, which knows the machine that runs the WebAssembly.
EM_JS(void, PrintMachineFromNode, (), {
  const os = require("os");
  const cpus = os.cpus();
  const load = os.loadavg().map(function(value) { return value.toFixed(2); }).join(", ");
  console.log("machine: " + (cpus.length ? cpus[0].model : "unknown CPU") + ", " + cpus.length + " cores, load " +
              load + " (1, 5, 15 min)");
});
#endif

namespace bench {

inline std::string MachineLine() {
  std::string model = "unknown CPU";
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) != 0) continue;
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) model = line.substr(line.find_first_not_of(' ', colon + 1));
    break;
  }
  double load[3] = {0, 0, 0};
  std::ifstream("/proc/loadavg") >> load[0] >> load[1] >> load[2];
  char text[256];
  std::snprintf(text, sizeof text, "machine: %s, %u cores, load %.2f, %.2f, %.2f (1, 5, 15 min)", model.c_str(),
                std::thread::hardware_concurrency(), load[0], load[1], load[2]);
  return text;
}

inline void PrintMachine() {
#if defined(__EMSCRIPTEN__)
  std::fflush(stdout);
  PrintMachineFromNode();
#else
  std::printf("%s\n", MachineLine().c_str());
#endif
}

}  // namespace bench
