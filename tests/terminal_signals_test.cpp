// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The crash handler, in a child process on a pty: it puts the terminal
// back, then the crash goes on to the handler that was there before ours
// (a sanitizer's, in the sanitizer build) or to the default action. A fault
// the kernel raises happens again once the handler returns; a signal sent
// is sent again.
#include <fcntl.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "hosts/terminal/signals.h"

namespace {

constexpr int PreviousExitBase = 100;  // the previous handler exits with this plus the signal

void Previous(int signal) { _exit(PreviousExitBase + signal); }

void KernelFault() {
  // A store to a read-only page: no undefined behaviour a sanitizer stops first.
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}
void Abort() { std::abort(); }
void SentBusError() { kill(getpid(), SIGBUS); }

struct Outcome {
  bool exited = false;
  int code = 0;    // when exited
  int signal = 0;  // when killed
  std::string written;
  bool modeRestored = false;
};

Outcome CrashInChild(void (*crash)(), bool withPrevious) {
  int master = -1;
  int slave = -1;
  EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios original{};
  tcgetattr(slave, &original);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
      std::signal(signal, withPrevious ? Previous : SIG_DFL);
    termios raw = original;
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    if (!hosts::terminal::signals::Install(slave, original, "RESTORED")) _exit(1);
    crash();
    _exit(2);  // the crash did not end the process
  }
  int status = 0;
  waitpid(child, &status, 0);
  Outcome outcome;
  outcome.exited = WIFEXITED(status);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  fcntl(master, F_SETFL, O_NONBLOCK);
  char buffer[256];
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) outcome.written.append(buffer, got);
  termios after{};
  tcgetattr(slave, &after);
  outcome.modeRestored =
      after.c_lflag == original.c_lflag && after.c_iflag == original.c_iflag && after.c_oflag == original.c_oflag;
  close(master);
  close(slave);
  return outcome;
}

TEST(TerminalSignals, ACrashRestoresTheTerminalThenGoesOn) {
  const struct {
    const char* what;
    void (*crash)();
    bool withPrevious;
    bool exited;
    int codeOrSignal;
  } cases[] = {
      {"a fault, to the handler before ours", KernelFault, true, true, PreviousExitBase + SIGSEGV},
      {"a fault, by default", KernelFault, false, false, SIGSEGV},
      {"abort, to the handler before ours", Abort, true, true, PreviousExitBase + SIGABRT},
      {"abort, by default", Abort, false, false, SIGABRT},
      {"a signal sent, to the handler before ours", SentBusError, true, true, PreviousExitBase + SIGBUS},
      {"a signal sent, by default", SentBusError, false, false, SIGBUS},
  };
  for (const auto& c : cases) {
    const Outcome outcome = CrashInChild(c.crash, c.withPrevious);
    EXPECT_EQ(outcome.exited, c.exited) << c.what;
    EXPECT_EQ(c.exited ? outcome.code : outcome.signal, c.codeOrSignal) << c.what;
    EXPECT_NE(outcome.written.find("RESTORED"), std::string::npos) << c.what;
    EXPECT_TRUE(outcome.modeRestored) << c.what;
  }
}

}  // namespace
