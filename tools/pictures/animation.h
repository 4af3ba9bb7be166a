// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// One turn's sweep as the frames of an animated picture: the screens the
// turn showed, each for as long as the machine showed it, split where the
// cursor's blink turns, identical neighbours merged.
#pragma once

#include <vector>

#include "hosts/pixels/pixels.h"
#include "tools/pictures/scenes.h"

namespace pictures {

struct Frame {
  hosts::pixels::Image image;
  int ms = 0;  // how long it shows
};

// How long the prompt with the number typed shows before Enter, and the
// next prompt after the sweep, before the picture starts again.
inline constexpr int HoldFirstMs = 1200;
inline constexpr int HoldLastMs = 2500;

std::vector<Frame> Animate(const std::vector<Moment>& sweep);

}  // namespace pictures
