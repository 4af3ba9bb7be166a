// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/window/layout.h"

#include <algorithm>

namespace hosts::window {

Size ShapeOf(pixels::Look look, bool squarePixels) {
  const pixels::Geometry picture = pixels::GeometryOf(look);
  return {picture.width, squarePixels ? picture.height : picture.monitorHeight};
}

int LargestScale(Size shape, Size area) {
  if (shape.width <= 0 || shape.height <= 0) return 0;
  // Whole division rounds down and the tighter side decides: 640x480 in 1920x1080 gives min(3, 2)
  // = 2. The clamp turns a negative area into 0.
  return std::max(0, std::min(area.width / shape.width, area.height / shape.height));
}

Placement Place(Size shape, Size area) {
  Size drawn{};
  if (const int scale = LargestScale(shape, area); scale > 0) {
    drawn = {shape.width * scale, shape.height * scale};
  } else if (area.width * shape.height < area.height * shape.width) {  // narrower than the shape
    // The width binds here: 640x480 in 320x400 has 320*480 < 400*640 and shrinks to 320x240.
    drawn = {area.width, area.width * shape.height / shape.width};
  } else {
    drawn = {area.height * shape.width / shape.height, area.height};
  }
  // An odd remainder puts the extra pixel on the right or at the bottom.
  return {(area.width - drawn.width) / 2, (area.height - drawn.height) / 2, drawn.width, drawn.height};
}

}  // namespace hosts::window
