// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Where the PC's picture goes in a window: the largest whole-number scale
// that fits, centred on black. The PC's monitors showed every picture on
// a 4:3 tube (640x400 pixels each 1.2 times as tall as wide, 720x350 each
// 1.54 times); square pixels are the option.
#pragma once

#include "hosts/pixels/pixels.h"

namespace hosts::window {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The picture's size at scale 1 in a look: its width by three quarters of
// it on the 4:3 monitor (640x480, 720x540), the picture's own size with
// square pixels (640x400, 720x350).
Size ShapeOf(pixels::Look look, bool squarePixels);
// The largest whole scale at which shape fits area; 0 if not even 1 does.
int LargestScale(Size shape, Size area);
// The picture in area: at the largest whole scale, or shrunk to fit with
// its shape kept where area is smaller than scale 1; centred.
Placement Place(Size shape, Size area);

}  // namespace hosts::window
