// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The pixel renderer's cost: a whole frame, and a frame in which two cells
// changed (a typed character and the cursor moving on, say).
//
//   build/test/hosts/pixels/veln_pixels_bench
#include <benchmark/benchmark.h>

#include <cstdint>

#include "hosts/pixels/pixels.h"
#include "machine_line.h"

namespace {

// A busy screen: every code and attribute somewhere, the cursor shown.
pc::ScreenSnapshot BusyScreen() {
  pc::ScreenSnapshot screen;
  for (std::size_t i = 0; i < pc::ScreenBytes; i += 2) {
    screen.cells[i] = static_cast<std::uint8_t>(i / 2 * 7);
    screen.cells[i + 1] = static_cast<std::uint8_t>(i / 2 * 13);
  }
  screen.cursorColumn = 10;
  screen.cursorRow = 12;
  return screen;
}

void FullFrame(benchmark::State& state) {
  const pc::ScreenSnapshot screen = BusyScreen();
  hosts::pixels::Renderer renderer;
  for (auto _ : state) {
    renderer.Invalidate();
    benchmark::DoNotOptimize(renderer.Render(screen, {}).cells.data());
  }
}
BENCHMARK(FullFrame);

void TwoCellsChanged(benchmark::State& state) {
  pc::ScreenSnapshot screen = BusyScreen();
  hosts::pixels::Renderer renderer;
  renderer.Render(screen, {});
  std::uint8_t code = 0;
  for (auto _ : state) {
    ++code;
    screen.cells[pc::CellOffset(3, 4)] = code;
    screen.cells[pc::CellOffset(60, 20)] = static_cast<std::uint8_t>(code + 1);
    benchmark::DoNotOptimize(renderer.Render(screen, {}).cells.data());
  }
}
BENCHMARK(TwoCellsChanged);

// Nothing changed: what a host pays to learn that there is nothing to draw.
void NothingChanged(benchmark::State& state) {
  const pc::ScreenSnapshot screen = BusyScreen();
  hosts::pixels::Renderer renderer;
  renderer.Render(screen, {});
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(screen, {}).cells.data());
}
BENCHMARK(NothingChanged);

}  // namespace

// The library prints the cores and the load; the machine line adds the CPU model.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("machine", bench::MachineLine());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
