// The window's own options, for the command line that hosts/launch/commandline.h
// answers (--help lists them).
#pragma once

#include <span>

#include "hosts/launch/commandline.h"

namespace pc::window {

inline constexpr HostOption SquarePixelsOption{
    "--square-pixels", "show the PC's pixels square (640x400), not as on its 4:3 monitor (640x480)"};
inline constexpr HostOption WindowOptions[] = {SquarePixelsOption, StrongComputerOption};

struct Options {
  bool squarePixels = false;
  bool strongComputer = false;  // for the game, which the program tells
};

// The options among args (argv without the program name), which
// HandleCommandLine has accepted.
Options OptionsOf(std::span<const char* const> args);

}  // namespace pc::window
