// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace hosts::terminal::signals {

namespace {

volatile std::sig_atomic_t breaks = 0;
volatile std::sig_atomic_t hangup = 0;
volatile std::sig_atomic_t suspend = 0;
volatile std::sig_atomic_t resumed = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t silenced = 0;

int wakePipe[2] = {-1, -1};
int crashFd = -1;
termios crashMode{};
std::string crashBytes;  // fixed before the handlers are installed

constexpr int Noted[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int Crashes[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

struct sigaction previous[NSIG];

void Note(int signal) {
  const int saved = errno;
  switch (signal) {
    case SIGHUP: hangup = 1; break;
    case SIGTSTP: suspend = 1; break;
    case SIGCONT: resumed = 1; break;
    case SIGWINCH: resized = 1; break;
    default: breaks = breaks + 1; break;
  }
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = write(wakePipe[1], &byte, 1);
  errno = saved;
}

// Only async-signal-safe calls. The terminal first, then the handler that
// was there before ours (a sanitizer's, which reports the crash) or the
// default action: a fault the kernel raised happens again as this handler
// returns; a signal sent is sent again.
void Crash(int signal, siginfo_t* info, void*) {
  if (!silenced) {
    [[maybe_unused]] const ssize_t ignored = write(crashFd, crashBytes.data(), crashBytes.size());
  }
  tcsetattr(crashFd, TCSANOW, &crashMode);
  sigaction(signal, &previous[signal], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

bool Handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  return sigaction(signal, &action, &previous[signal]) == 0;
}

bool HandleCrash(int signal) {
  struct sigaction action {};
  action.sa_sigaction = Crash;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  return sigaction(signal, &action, &previous[signal]) == 0;
}

}  // namespace

bool Install(int ttyFd, const termios& original, std::string crashRestore) {
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  crashFd = ttyFd;
  crashMode = original;
  crashBytes = std::move(crashRestore);
  bool ok = true;
  for (const int signal : Noted) ok = Handle(signal, Note, SA_RESTART) && ok;
  for (const int signal : Crashes) ok = HandleCrash(signal) && ok;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ok = sigaction(SIGPIPE, &ignore, &previous[SIGPIPE]) == 0 && ok;  // a closed terminal is a failed write
  return ok;
}

void Uninstall() {
  for (const int signal : Noted) sigaction(signal, &previous[signal], nullptr);
  for (const int signal : Crashes) sigaction(signal, &previous[signal], nullptr);
  sigaction(SIGPIPE, &previous[SIGPIPE], nullptr);
  for (int& fd : wakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int WakeFd() { return wakePipe[0]; }

Pending Take() {
  char drain[64];
  while (read(wakePipe[0], drain, sizeof drain) > 0) {
  }
  // With the noted signals held back, no signal comes between reading a
  // flag and clearing it.
  sigset_t noted;
  sigset_t previousMask;
  sigemptyset(&noted);
  for (const int signal : Noted) sigaddset(&noted, signal);
  sigprocmask(SIG_BLOCK, &noted, &previousMask);
  Pending pending;
  pending.breaks = breaks;
  breaks = 0;
  pending.hangup = hangup != 0;
  hangup = 0;
  pending.suspend = suspend != 0;
  suspend = 0;
  pending.resumed = resumed != 0;
  resumed = 0;
  pending.resized = resized != 0;
  resized = 0;
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  return pending;
}

void Silence() { silenced = 1; }

void StopSelf() {
  struct sigaction ours {};
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  sigaction(SIGTSTP, &defaults, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace hosts::terminal::signals
