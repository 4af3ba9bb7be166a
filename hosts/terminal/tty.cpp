// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace hosts::terminal {

namespace {

// What a failed write says of the terminal.
bool MeansHangup(int error) { return error == EIO || error == ENXIO || error == EPIPE; }

}  // namespace

// Closes only the second descriptor that Open made; in_ and out_ stay open for whoever passed them
// in.
Tty::~Tty() {
  if (write_ != out_) close(write_);
}

bool Tty::Open() {
  opened_ = tcgetattr(in_, &original_) == 0;
  if (!opened_) return false;
  // A file description of our own: O_NONBLOCK on the shared one would
  // reach the shell too. Without one, writes block between polls.
  const char* name = ttyname(out_);
  // When this open fails, write_ stays equal to out_ and Open still succeeds. O_NOCTTY keeps the
  // device from becoming the controlling terminal.
  const int own = name == nullptr ? -1 : open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own >= 0) write_ = own;
  return true;
}

bool Tty::EnterRaw() {
  // Starts from the mode Open saved, so Open must have succeeded first; settings not touched here,
  // such as the line speed, carry over.
  termios raw = original_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return tcsetattr(in_, TCSADRAIN, &raw) == 0;
}

void Tty::Restore(bool drain) {
  // Without a successful Open there is no saved mode, and applying the zeroed one would wreck the
  // terminal.
  if (opened_) tcsetattr(in_, drain ? TCSADRAIN : TCSANOW, &original_);
}

// A loop around poll that sends one stretch of bytes or waits out one pause per round. The caller
// keeps progress, so a call that ends early can be resumed with the same one; a pause cut short
// then runs again in full, as only finished pauses are counted.
Tty::WriteResult Tty::Write(const Output& out, Progress& progress, int wakeFd, int inputFd, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto now = [] { return Clock::now(); };
  const auto msUntil = [&](Clock::time_point when) {
    // Rounded up: 0.4 ms left becomes 1, where 0 would make poll return at once and the loop spin.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
  };
  const bool limited = timeoutMs >= 0;
  const Clock::time_point deadline = now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
  bool pauseStarted = false;
  Clock::time_point pauseEnd = deadline;
  const std::string_view bytes = out.bytes();
  const auto& pauses = out.pauses();
  for (;;) {
    const bool pausing = progress.pause < pauses.size() && pauses[progress.pause].at == progress.at;
    if (!pausing && progress.at == bytes.size()) return WriteResult::Done;
    if (pausing && !pauseStarted) {
      pauseStarted = true;
      pauseEnd = now() + std::chrono::microseconds(pauses[progress.pause].us);
    }
    int wait = limited ? msUntil(deadline) : -1;
    if (pausing) wait = wait < 0 ? msUntil(pauseEnd) : std::min(wait, msUntil(pauseEnd));
    // During a pause no POLLOUT is asked for, since a writable terminal would end each poll
    // immediately; hangups and errors are reported regardless.
    pollfd fds[3] = {{wakeFd, POLLIN, 0}, {write_, static_cast<short>(pausing ? 0 : POLLOUT), 0}, {inputFd, POLLIN, 0}};
    const int ready = poll(fds, 3, wait);  // a negative inputFd is left out
    if (ready < 0) {
      if (errno == EINTR) continue;
      return WriteResult::Failed;
    }
    if (fds[0].revents & POLLIN) return WriteResult::Woken;
    if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) return WriteResult::Input;
    if (fds[1].revents & (POLLHUP | POLLERR)) return WriteResult::Gone;
    if (fds[1].revents & POLLNVAL) return WriteResult::Failed;
    if (pausing && now() >= pauseEnd) {
      ++progress.pause;
      pauseStarted = false;
      continue;
    }
    if (limited && now() >= deadline) return WriteResult::TimedOut;
    if (ready == 0 || pausing) continue;
    // Stops at the next pause: with 10 bytes and a pause at 4, bytes 0 to 3 go out, then the pause
    // runs, then 4 to 9.
    const std::size_t end = progress.pause < pauses.size() ? pauses[progress.pause].at : bytes.size();
    const ssize_t written = write(write_, bytes.data() + progress.at, end - progress.at);
    if (written > 0) {
      progress.at += static_cast<std::size_t>(written);
    } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
      // EINTR and EAGAIN do not get here; they lead back to poll with progress unchanged.
      return MeansHangup(errno) ? WriteResult::Gone : WriteResult::Failed;
    }
  }
}

long Tty::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = read(in_, buffer, size);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return -2;
    return -1;
  }
}

bool Tty::HungUp() const {
  pollfd fds[2] = {{in_, POLLIN, 0}, {write_, POLLOUT, 0}};
  if (poll(fds, 2, 0) < 0) return false;
  return ((fds[0].revents | fds[1].revents) & (POLLHUP | POLLERR)) != 0;
}

std::optional<TerminalSize> Tty::Size() const {
  winsize size{};
  // A terminal that does not know its size may report zeros, which count as no size.
  if (ioctl(out_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace hosts::terminal
