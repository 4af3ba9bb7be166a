// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The pixel renderer's images of a screen from a run's trace
// (hosts/pacing/trace.h), for the window tests to hold a screenshot
// against:
//
//   window_screen_images TRACE N FOLDER [VELN-WINDOW OPTIONS...]
//
// writes FOLDER/screen-N-P.ppm for the Nth key wait of TRACE in blink phase
// P (0..3: text shown or not, cursor shown or not), in the look the options
// ask for. Exit code 1 if the trace has no such wait.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "hosts/pixels/pixels.h"
#include "pc/snapshot.h"
#include "programs/veln-window/options.h"

namespace {

// The index-th "wait" record of the trace.
bool ReadWait(std::istream& in, int index, pc::ScreenSnapshot& screen) {
  std::string line;
  int waits = 0;
  while (std::getline(in, line)) {
    const bool wait = line.rfind("wait ", 0) == 0;
    if (!wait && line.rfind("shown ", 0) != 0) continue;
    std::string cursor;
    std::string rows;
    for (int row = 0; row <= pc::ScreenRows; ++row) {
      std::string text;
      if (!std::getline(in, text)) return false;
      if (row == 0) {
        cursor = text;
      } else {
        rows += text;
      }
    }
    if (!wait || waits++ != index) continue;
    std::istringstream fields(cursor);
    int start = 0;
    int end = 0;
    int visible = 0;
    int mode = 0;
    fields >> screen.cursorColumn >> screen.cursorRow >> start >> end >> visible >> mode;
    screen.cursorStart = static_cast<std::uint8_t>(start);
    screen.cursorEnd = static_cast<std::uint8_t>(end);
    screen.cursorVisible = visible != 0;
    screen.videoMode = static_cast<std::uint8_t>(mode);
    if (!fields || rows.size() != 2 * screen.cells.size()) return false;
    for (std::size_t i = 0; i < screen.cells.size(); ++i) {
      const char* pair = rows.data() + 2 * i;
      if (std::from_chars(pair, pair + 2, screen.cells[i], 16).ptr != pair + 2) return false;
    }
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<char* const> args(argv, static_cast<std::size_t>(argc));
  if (args.size() < 4) {
    std::fputs("usage: window_screen_images TRACE N FOLDER [VELN-WINDOW OPTIONS...]\n", stderr);
    return 2;
  }
  std::ifstream trace(args[1]);
  const std::string_view number(args[2]);
  int index = -1;
  std::from_chars(number.data(), number.data() + number.size(), index);
  pc::ScreenSnapshot screen;
  if (index < 0 || !ReadWait(trace, index, screen)) {
    std::fprintf(stderr, "window_screen_images: %s has no key wait %s\n", args[1], args[2]);
    return 1;
  }
  const std::span<const char* const> options(const_cast<const char* const*>(argv) + 4, args.size() - 4);
  const char* mono = std::getenv("VELN_MONOCHROME");
  const hosts::pixels::Appearance appearance =
      window_options::OptionsOf(options, mono != nullptr && *mono != '\0').appearance;
  constexpr hosts::pixels::BlinkPhase Phases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (int phase = 0; phase < 4; ++phase) {
    const hosts::pixels::Image image = hosts::pixels::RenderScreen(screen, Phases[phase], appearance);
    std::ofstream out(std::string(args[3]) + "/screen-" + args[2] + "-" + std::to_string(phase) + ".ppm",
                      std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  }
  return 0;
}
