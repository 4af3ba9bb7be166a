#include "hosts/window/options.h"

namespace pc::window {

Options OptionsOf(std::span<const char* const> args) {
  Options options;
  options.squarePixels = HasOption(args, SquarePixelsOption);
  options.strongComputer = HasOption(args, StrongComputerOption);
  return options;
}

}  // namespace pc::window
