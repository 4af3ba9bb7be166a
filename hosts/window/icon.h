// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The game's icon, compiled in from doc/pictures/icon-64.png: one board of a
// finished game, as the pixel renderer draws it. RGB, rows top to bottom.
#pragma once

namespace hosts::window {

extern const int IconWidth;
extern const int IconHeight;
extern const unsigned char IconRgb[];

}  // namespace hosts::window
