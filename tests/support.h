// Running a piece of the program as a whole program on a headless PC.
#pragma once

#include <functional>
#include <utility>

#include "pc/headless/headless.h"
#include "screen/console.h"

namespace testing_support {

inline std::function<void()>& Body() {
  static std::function<void()> body;
  return body;
}

inline void RunBody() {
  InitConsole();
  Body()();
}

// Runs body on pc's machine with the console initialised; returns the exit code.
inline int RunOn(pc::HeadlessPc& pc, std::function<void()> body) {
  Body() = std::move(body);
  return pc.Run(RunBody);
}

}  // namespace testing_support
