/*
 * Switches the terminal between its saved mode and raw mode, and moves bytes in and out despite
 * interrupting signals. Open must succeed before EnterRaw, which derives the raw mode from the
 * settings Open saved; Restore does nothing without them.
 */
#include "pc/terminal/tty.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace pc::terminal {

bool Tty::Open() {
  opened_ = tcgetattr(in_, &original_) == 0;
  return opened_;
}

bool Tty::EnterRaw() {
  termios raw = original_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read returns as soon as one byte is there, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSADRAIN lets output already queued leave under the old mode and keeps unread input.
  return tcsetattr(in_, TCSADRAIN, &raw) == 0;
}

void Tty::Restore() {
  if (opened_) tcsetattr(in_, TCSADRAIN, &original_);
}

bool Tty::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(out_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

bool Tty::Write(const Output& out) {
  const std::string_view bytes = out.bytes();
  std::size_t at = 0;
  for (const Output::Pause& pause : out.pauses()) {
    // Pause offsets count from the start of the whole output, so they must not decrease.
    if (!Write(bytes.substr(at, pause.at - at))) return false;
    at = pause.at;
    timespec left{static_cast<time_t>(pause.us / 1'000'000), static_cast<long>(pause.us % 1'000'000) * 1000};
    // nanosleep stores the unslept time back in left, so a signal does not shorten the pause.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
  return Write(bytes.substr(at));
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

std::optional<TerminalSize> Tty::Size() const {
  winsize size{};
  // A size of zero counts as unknown.
  if (ioctl(out_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace pc::terminal
