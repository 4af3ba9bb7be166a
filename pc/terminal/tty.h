// The terminal device: its mode (raw while the program runs, as found
// afterwards), reading bytes, writing bytes and its size.
#pragma once

#include <termios.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "pc/terminal/output.h"

namespace pc::terminal {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

class Tty {
 public:
  Tty(int inFd, int outFd) : in_(inFd), out_(outFd) {}

  // Remembers the mode as found; false if it cannot be read.
  bool Open();
  // Raw mode: every byte as typed (Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-\ too),
  // no echo, no output translation.
  bool EnterRaw();
  // The mode as found.
  void Restore();

  // Writes all of bytes; false once the terminal is gone.
  bool Write(std::string_view bytes);
  // Writes out, pausing where it asks to.
  bool Write(const Output& out);
  // Bytes that have arrived (up to size): > 0 bytes read, 0 at end of
  // input, -1 after a read error, -2 when there was nothing to read.
  long Read(char* buffer, std::size_t size);

  std::optional<TerminalSize> Size() const;

  int inFd() const { return in_; }
  int outFd() const { return out_; }
  const termios& original() const { return original_; }

 private:
  int in_;
  int out_;
  termios original_{};
  bool opened_ = false;
};

}  // namespace pc::terminal
