// The window's own options, for the command line that hosts/launch/commandline.h
// answers (--help lists them).
#pragma once

#include <span>

#include "hosts/launch/commandline.h"
#include "hosts/pixels/pixels.h"

namespace pc::window {

inline constexpr HostOption SquarePixelsOption{
    "--square-pixels", "show the PC's pixels square (640x400), not as on its 4:3 monitor (640x480)"};
inline constexpr HostOption CgaOption{"--cga",
                                      "the CGA's own look: its 8x8 font at 640x200, each scan line shown twice"};
inline constexpr HostOption MonochromeOption{
    "--monochrome", "the monochrome adapter (mode 7): its 9x14 font at 720x350 on a green monitor"};
inline constexpr HostOption ColourBlindOption{"--colour-blind",
                                              "colours that keep the players apart for colour-blind players"};
inline constexpr HostOption WindowOptions[] = {SquarePixelsOption, CgaOption, MonochromeOption, ColourBlindOption};

struct Options {
  bool squarePixels = false;
  pixels::Appearance appearance;
};

// The options among args (argv without the program name), which
// HandleCommandLine has accepted. The monochrome adapter has no colours:
// asked for (here or by VELN_MONOCHROME, as monochromeWanted), it is the
// look whatever else is asked.
Options OptionsOf(std::span<const char* const> args, bool monochromeWanted = false);

}  // namespace pc::window
