// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/window/display.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <utility>

#include "hosts/text/escaped.h"

namespace hosts::window {

namespace {

// Where the display is lost: Xlib's handler must not return, and may only end the process.
std::string DisplayName;
std::string Program;
std::string Report;
int LostExitCode = 1;  // as Xlib's own handlers end, until a window is watched
// The run is over and its window goes: what the X server says of that
// window now (an input method's last message to it, say) changes nothing.
bool Going = false;

[[noreturn]] void EndLost(const std::string& why) {
  const std::string lines = Program + ": " + why + ".\n" + Report;
  const char* bytes = lines.data();
  std::size_t left = lines.size();
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, bytes, left);
    if (written <= 0) break;
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
  _exit(LostExitCode);
}

int OnIoError(Display* /*display*/) {
  EndLost("the connection to the display \"" + Escaped(DisplayName, EchoLimit) + "\" was lost");
}

// A window or drawable that is no longer there: another client destroyed
// the window (without a window manager nothing stops it). Any other error
// is reported as Xlib would, and also ends the program.
int OnError(Display* display, XErrorEvent* error) {
  if (Going) return 0;
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    EndLost("another program destroyed the window");
  }
  std::array<char, 128> text{};
  XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
  EndLost("X error: " + std::string(text.data()) + " (request " + std::to_string(error->request_code) + ")");
}

void AsTerminate(int /*signal*/) { raise(SIGTERM); }

}  // namespace

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0) dup2(nowhere, STDERR_FILENO);
  close(nowhere);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

void TakeXErrors(std::string program) {
  Program = std::move(program);
  XSetIOErrorHandler(OnIoError);
  XSetErrorHandler(OnError);
}

void LetWindowGo() { Going = true; }

bool EndWhenXDisplayLost(SDL_Window* window, std::string program, std::string report, int exitCode) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  DisplayName = DisplayString(info.info.x11.display);
  Program = std::move(program);
  Report = std::move(report);
  LostExitCode = exitCode;
  XSetIOErrorHandler(OnIoError);
  XSetErrorHandler(OnError);
  return true;
}

void TreatHangupAndQuitAsTerminate() {
  struct sigaction terminate {};
  sigaction(SIGTERM, nullptr, &terminate);
  if (terminate.sa_handler == SIG_DFL || terminate.sa_handler == SIG_IGN) return;  // SDL_QUIT does not come from it
  struct sigaction action {};
  action.sa_handler = AsTerminate;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

}  // namespace hosts::window
