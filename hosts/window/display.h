// The display the window opens on, as far as SDL leaves it to the program:
// which video driver to ask for, why a display could not be opened, the
// messages of SDL's drivers (and the libraries below them) kept off standard
// error, and the end of the program when an X display goes away.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

namespace pc::window {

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

// The message for standard error when no window could be opened on the
// display the environment names; it says which display and why.
std::string NoDisplayMessage(const char* display, const char* waylandDisplay);

// Why the X display named could not be opened, from a look at its socket:
// "no X server is running at :119", "the X server at :0 refused the connection".
std::string WhyXDisplayFailed(std::string_view name);

// While one lives, standard error goes nowhere: SDL's drivers, libwayland
// and libX11 write their own lines there while SDL tries them.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// When window is on an X display: once the connection to the display is
// lost, or another program destroys the window, the process writes a line
// on what happened and then report on standard error, and ends with
// exitCode. Xlib lets nothing go on after a lost connection (its handler
// must not return), so the program ends there, as a gone terminal ends the
// terminal game. False on another display system.
bool EndWhenXDisplayLost(SDL_Window* window, std::string report, int exitCode);

// SIGHUP and SIGQUIT come as SIGTERM, which SDL turns into SDL_QUIT: the
// program's Ctrl-Break, as in the terminal game.
void TreatHangupAndQuitAsTerminate();

}  // namespace pc::window
