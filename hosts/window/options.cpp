/*
 * Turns the command line into the window's options. Monochrome, by option or by the caller's wish,
 * wins over CGA when both are given; program and title are left empty here.
 */
#include "hosts/window/options.h"

namespace hosts::window {

Options OptionsOf(std::span<const char* const> args, bool monochromeWanted) {
  Options options;
  options.squarePixels = HasOption(args, SquarePixelsOption);
  options.strongComputer = HasOption(args, launch::StrongComputerOption);
  options.appearance.colourBlind = HasOption(args, ColourBlindOption);
  if (monochromeWanted || HasOption(args, MonochromeOption)) {
    options.appearance.look = pixels::Look::Monochrome;
  } else if (HasOption(args, CgaOption)) {
    options.appearance.look = pixels::Look::Cga;
  }
  return options;
}

}  // namespace hosts::window
