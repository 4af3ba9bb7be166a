// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A desktop keyboard's events as the PC's keys.
//
// A desktop sends a key-down for every key and, for keys that type text,
// a text event with the character the player's layout gives. A key whose
// stroke is text waits for its text event (so a French or German layout
// types its own letters, under the key's own scan code); every other key
// is a PC key at once, and the text its press may bring (Alt with a letter)
// is dropped. Repeats come from the PC keyboard's own typematic, not the
// desktop's.
//
//   KeyInput input;
//   input.KeyDown(0x04, Shift, false, nowNs);  // A with Shift: nothing yet
//   input.Text("A", nowNs);                    // {0x1E, 'A'}
//   machine.Deliver(input.Take());
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "hosts/keyboard/typematic.h"
#include "pc/host.h"
#include "pc/types.h"

namespace hosts::window {

class KeyInput {
 public:
  // A key went down; repeat is set for the desktop's own repeats.
  void KeyDown(std::uint16_t usage, unsigned modifiers, bool repeat, std::uint64_t nowNs);
  void KeyUp(std::uint16_t usage);
  void Text(std::string_view text, std::uint64_t nowNs);  // UTF-8
  // The window lost the keyboard: nothing is held any more.
  void FocusLost();

  // Repeats due by nowNs join the keys.
  void Repeat(std::uint64_t nowNs);
  std::optional<std::uint64_t> NextRepeatNs() const { return typematic_.NextNs(); }

  // The keys and breaks since the last call, in order.
  std::vector<pc::Stroke> Take();

 private:
  std::vector<pc::Stroke> strokes_;
  keyboard::Typematic typematic_;
  std::uint16_t textUsage_ = 0;  // the key whose text is awaited (0: none)
  std::uint8_t textScan_ = 0;
  bool dropText_ = false;  // the last key was a PC key of its own; its text is not typed
};

}  // namespace hosts::window
