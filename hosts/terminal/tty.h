// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The terminal device: its mode (raw while the program runs, as found
// afterwards), reading bytes, writing bytes and its size.
#pragma once

#include <termios.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "hosts/terminal/output.h"

namespace hosts::terminal {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

class Tty {
 public:
  Tty(int inFd, int outFd) : in_(inFd), out_(outFd), write_(outFd) {}
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  // Remembers the mode as found, and opens the terminal a second time for
  // writes that never block (the descriptor the shell shares is left as it
  // is); false if the mode cannot be read.
  bool Open();
  // Raw mode: every byte as typed (Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-\ too),
  // no echo, no output translation.
  bool EnterRaw();
  // The mode as found; with drain, once what was written has been sent.
  void Restore(bool drain);

  // How far a write of an Output has come.
  struct Progress {
    std::size_t at = 0;     // bytes written
    std::size_t pause = 0;  // pauses done
  };
  enum class WriteResult {
    Done,
    Woken,  // wakeFd became readable first: a signal came
    Input,  // inputFd became readable first: keys came
    TimedOut,
    Gone,    // the terminal hung up
    Failed,  // another error
  };
  // Writes out from progress on, waiting for the terminal to take it and
  // pausing where it asks, until all is written, wakeFd or inputFd (-1:
  // none) is readable, or timeoutMs (-1: no limit) has passed.
  WriteResult Write(const Output& out, Progress& progress, int wakeFd, int inputFd, int timeoutMs);

  // Bytes that have arrived (up to size): > 0 bytes read, 0 at end of
  // input, -1 after a read error, -2 when there was nothing to read.
  long Read(char* buffer, std::size_t size);

  // The terminal hung up: its other end was closed.
  bool HungUp() const;

  std::optional<TerminalSize> Size() const;

  int inFd() const { return in_; }
  int outFd() const { return out_; }
  int writeFd() const { return write_; }  // never blocks when it is not outFd
  const termios& original() const { return original_; }

 private:
  int in_;
  int out_;
  int write_;
  termios original_{};
  bool opened_ = false;
};

}  // namespace hosts::terminal
