// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// What goes to the terminal: bytes, and the pauses a slow terminal's
// padding asks for between them. Terminfo writes padding into its
// capability strings as "$<5>" (5 ms; "$<2.5*/>" with a tenth, a factor
// and "/" for a pause the terminal needs even with flow control); it is
// an instruction to the output routine and is never sent.
//
//   Output out;
//   out.Code("\x1b[5;1H$<5>");  // bytes "\x1b[5;1H", then a 5 ms pause
//   out.Text("$<5>");           // text is sent as it stands
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hosts::terminal {

struct Padding {
  std::uint32_t us = 0;    // the pause asked for
  bool mandatory = false;  // "/": even on a terminal with flow control
  std::size_t length = 0;  // bytes of "$<...>" in the capability
};

// The padding at the start of text, if text starts with one.
std::optional<Padding> PaddingAt(std::string_view text);

// A capability with the padding it does not need taken out: all of it
// where pauses are not kept, all but the mandatory ones otherwise.
std::string WithPadding(std::string_view capability, bool pauses);

class Output {
 public:
  struct Pause {
    std::size_t at;  // after this many bytes
    std::uint32_t us;
  };

  // A capability string: its padding becomes pauses.
  void Code(std::string_view capability);
  // Text for the screen, sent as it stands.
  void Text(std::string_view text) { bytes_ += text; }
  void Text(char c) { bytes_.push_back(c); }
  void Append(const Output& other);

  bool empty() const { return bytes_.empty() && pauses_.empty(); }
  void clear() {
    bytes_.clear();
    pauses_.clear();
  }
  const std::string& bytes() const { return bytes_; }
  const std::vector<Pause>& pauses() const { return pauses_; }

 private:
  std::string bytes_;
  std::vector<Pause> pauses_;
};

}  // namespace hosts::terminal
