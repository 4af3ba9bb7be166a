// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// How the window shows the machine: the program decides, from its command
// line and environment.
#pragma once

#include <string>

#include "hosts/pixels/pixels.h"

namespace hosts::window {

struct Options {
  bool squarePixels = false;  // the 640x400 pixels square, not stretched to the 4:3 monitor
  pixels::Appearance appearance;
  std::string program;  // the executable, as its messages on standard error begin
  std::string title;    // the window's title
};

}  // namespace hosts::window
