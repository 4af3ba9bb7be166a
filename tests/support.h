// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Running a piece of the program as a whole program on a headless PC.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "hosts/headless/headless.h"
#include "screen/console.h"

namespace testing_support {

// The attribute byte of fore on back, as a cell holds it (background AND 7).
constexpr std::uint8_t Attr(int fore, int back) { return static_cast<std::uint8_t>(((back & 7) << 4) | fore); }

// Runs body on host's machine with the console initialised; returns the exit code.
inline int RunOn(hosts::HeadlessPc& host, std::function<void()> body) {
  return host.Run([&body] {
    InitConsole();
    body();
  });
}

}  // namespace testing_support
