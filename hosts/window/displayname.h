// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The display the window opens on, as far as SDL leaves it to the program:
// which video driver to ask for, and why a display could not be opened.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hosts::window {

// An X display name, "[host]:number[.screen]", as DISPLAY gives it.
struct XDisplayName {
  std::string host;  // empty (or "unix") for this machine
  int number = 0;
};
std::optional<XDisplayName> ParseXDisplayName(std::string_view name);

// The video driver to ask SDL for, or nothing to let SDL choose: with
// DISPLAY set and WAYLAND_DISPLAY not, X11 alone, so that a display that
// cannot be opened is not followed by SDL trying the others.
std::optional<std::string> ChosenVideoDriver(const char* display, const char* waylandDisplay, const char* videoDriver);

// Why no window could be opened on the display the environment names, for
// standard error after the program's name: which display, and why.
std::string NoDisplayMessage(const char* display, const char* waylandDisplay);

// Why the X display named could not be opened, from a look at its socket:
// "no X server is running at :119", "the X server at :0 refused the connection".
std::string WhyXDisplayFailed(std::string_view name);

}  // namespace hosts::window
