// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "programs/veln-window/options.h"

namespace window_options {

hosts::window::Options OptionsOf(std::span<const char* const> args, bool monochromeWanted) {
  hosts::window::Options options;
  options.squarePixels = launch::HasOption(args, SquarePixelsOption);
  options.appearance.colourBlind = launch::HasOption(args, ColourBlindOption);
  options.appearance.styles = launch::HasOption(args, MonochromeStylesOption);
  // Asking for the styles is enough to get the monochrome look. This test stands before the one
  // for --cga, so that --cga with --monochrome still gives Monochrome.
  if (options.appearance.styles || monochromeWanted || launch::HasOption(args, MonochromeOption)) {
    options.appearance.look = hosts::pixels::Look::Monochrome;
  } else if (launch::HasOption(args, CgaOption)) {
    options.appearance.look = hosts::pixels::Look::Cga;
  }
  // With none of these options, look keeps the default that Options gives it.
  return options;
}

}  // namespace window_options
