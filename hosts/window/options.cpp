#include "hosts/window/options.h"

#include <algorithm>
#include <string_view>

namespace pc::window {

Options OptionsOf(std::span<const char* const> args, bool monochromeWanted) {
  const auto given = [&](const HostOption& option) {
    return std::ranges::any_of(args, [&](std::string_view arg) { return arg == option.name; });
  };
  Options options;
  options.squarePixels = given(SquarePixelsOption);
  options.appearance.colourBlind = given(ColourBlindOption);
  if (monochromeWanted || given(MonochromeOption)) {
    options.appearance.look = pixels::Look::Monochrome;
  } else if (given(CgaOption)) {
    options.appearance.look = pixels::Look::Cga;
  }
  return options;
}

}  // namespace pc::window
