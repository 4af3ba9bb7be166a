// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The start screen with the name pop-up as the page must show it: the
// pixel renderer's image of a headless run at its first key wait, in both
// halves of the cursor's blink, and the screen's 25 rows as text.
//
//   veln_web_expected DIR  -> DIR/start-cursor-on.ppm, DIR/start-cursor-off.ppm, DIR/start-rows.txt,
//                             and the same pictures in the page's other looks:
//                             DIR/start-LOOK-cursor-on.ppm, ... for LOOK cga, monochrome, colour-blind,
//                             monochrome-styles, and DIR/start-ms.txt: the machine's clock at that
//                             key wait, the program's own time to the name prompt (the benchmark's
//                             yardstick for the page's load)
#include <cstdio>
#include <fstream>
#include <string>

#include "game/program.h"
#include "hosts/headless/headless.h"
#include "hosts/pixels/pixels.h"
#include "narrator/screen.h"

namespace {

bool WritePpm(const std::string& path, const hosts::pixels::Image& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: veln_web_expected DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  hosts::HeadlessPc host;
  host.Run(VelnMain);  // no keys: it halts in the first name field
  const pc::ScreenSnapshot screen = host.machine().Snapshot();
  bool written = WritePpm(dir + "/start-cursor-on.ppm", hosts::pixels::RenderScreen(screen, {true, true})) &&
                 WritePpm(dir + "/start-cursor-off.ppm", hosts::pixels::RenderScreen(screen, {true, false}));
  std::ofstream rows(dir + "/start-rows.txt");
  for (int row = 0; row < pc::ScreenRows; ++row) rows << narrator::RowText(screen, row) << '\n';
  written = written && static_cast<bool>(rows);
  std::ofstream ms(dir + "/start-ms.txt");
  ms << host.NowMs() << '\n';
  written = written && static_cast<bool>(ms);
  // The other looks: the monochrome adapter is a machine of its own.
  struct Other {
    const char* name;
    hosts::pixels::Appearance appearance;
  };
  const Other others[] = {{"cga", {hosts::pixels::Look::Cga, false}},
                          {"monochrome", {hosts::pixels::Look::Monochrome, false}},
                          {"colour-blind", {hosts::pixels::Look::Colour, true}},
                          {"monochrome-styles", {hosts::pixels::Look::Monochrome, false, true}}};
  for (const Other& other : others) {
    const bool monochrome = other.appearance.look == hosts::pixels::Look::Monochrome;
    hosts::HeadlessPc otherHost(pc::ShippedConfig(monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour));
    otherHost.Run(VelnMain);
    const pc::ScreenSnapshot otherScreen = otherHost.machine().Snapshot();
    const std::string base = dir + "/start-" + other.name;
    written =
        written &&
        WritePpm(base + "-cursor-on.ppm", hosts::pixels::RenderScreen(otherScreen, {true, true}, other.appearance)) &&
        WritePpm(base + "-cursor-off.ppm", hosts::pixels::RenderScreen(otherScreen, {true, false}, other.appearance));
  }
  if (!written) std::fprintf(stderr, "veln_web_expected: cannot write into %s\n", dir.c_str());
  return written ? 0 : 1;
}
