// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The frontend's keyboard events as the PC's keys: a libretro key code
// (RETROK_*) with the modifiers held, and the character it typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/host.h"

namespace hosts::libretro {

// The USB HID usage of a RETROK_* key code (the PC keyboard table's
// names for keys); 0 for a key the PC has no use for.
std::uint16_t UsageOfKeycode(unsigned keycode);

// What a key pressed gives the program: keycode with the RETROKMOD_*
// modifiers held, and the character the frontend says it typed (0: none).
// A character alone (keycode 0, as from an input method) is text.
pc::Stroke StrokeOf(unsigned keycode, char32_t character, unsigned modifiers);

// The keyboard read as a state each frame, for a frontend's netplay, which
// keeps the same key states on every side but not its keyboard callback:
// a key that is down now and was not in the last frame is pressed, with
// the modifiers down with it and the US layout's character (the keypad
// types digits).
class KeyboardState {
 public:
  template <typename Down>  // bool(unsigned keycode)
  std::vector<pc::Stroke> Pressed(Down down) {
    std::vector<pc::Stroke> strokes;
    unsigned modifiers = NumLockOn;
    for (const Modifier& m : Modifiers)
      if (down(m.keycode)) modifiers |= m.bit;
    for (std::size_t i = 0; i < Keycodes().size(); ++i) {
      const unsigned keycode = Keycodes()[i];
      const bool now = down(keycode);
      if (now && !down_[i]) {
        const pc::Stroke stroke = StrokeOf(keycode, 0, modifiers);
        if (stroke.kind != pc::Stroke::Kind::None) strokes.push_back(stroke);
      }
      down_[i] = now;
    }
    return strokes;
  }
  // Every key code the PC has a use for.
  static const std::vector<unsigned>& Keycodes();
  // The keys down as the last frame left them, which a saved state keeps:
  // a frame played again after a restore tells a press by them.
  std::vector<unsigned> Down() const;
  void SetDown(const std::vector<unsigned>& keycodes);  // codes of no use are left out

 private:
  struct Modifier {
    unsigned keycode;
    unsigned bit;
  };
  static const Modifier Modifiers[6];
  static const unsigned NumLockOn;
  std::vector<bool> down_ = std::vector<bool>(Keycodes().size());
};

}  // namespace hosts::libretro
