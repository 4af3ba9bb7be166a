#include "hosts/window/options.h"

#include <algorithm>
#include <string_view>

namespace pc::window {

Options OptionsOf(std::span<const char* const> args) {
  Options options;
  options.squarePixels = std::ranges::any_of(args, [](std::string_view arg) { return arg == SquarePixelsOption.name; });
  return options;
}

}  // namespace pc::window
