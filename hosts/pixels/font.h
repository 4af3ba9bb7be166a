// The compiled-in font: code page 437's 256 glyphs, generated at build time
// from the console font the build names.
#pragma once

#include <array>
#include <cstdint>

#include "hosts/pixels/pixels.h"

namespace pc::pixels {

extern const std::array<std::array<std::uint8_t, CellHeight>, 256> FontGlyphs;

}  // namespace pc::pixels
