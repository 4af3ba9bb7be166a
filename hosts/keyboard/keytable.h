// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The PC keyboard as a table, for every host: what each key and each typed
// character gives the program, scan code and character.
//
// A physical key is named by its USB HID usage ID (keyboard page), which is
// also SDL's scancode and what a browser's KeyboardEvent.code names; with
// the modifiers held it gives the (scan code, character) pair the PC's BIOS
// hands the program, as on a US keyboard:
//
//   Translate(0x04, Shift)  // A: {Kind::Text, {0x1E, 'A'}}, a pc::Stroke
//   Translate(0x3A, Ctrl)   // F1: {Kind::Key, {94, 0}}
//   Translate(0x48, Ctrl)   // Pause: {Kind::Break}
//
// A key that types text (Kind::Text) keeps its scan code, but its character
// is the one the player's layout gives: the host takes it from its text
// event (SDL_TEXTINPUT, KeyboardEvent.key) through TextKey.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/host.h"
#include "pc/types.h"

namespace hosts::keyboard {

// Modifier bits. Alt is the left or right Alt key, not AltGr, which types text.
enum Modifier : unsigned {
  NoModifier = 0,
  Shift = 1,
  Ctrl = 2,
  Alt = 4,
  NumLock = 8,  // the keypad types digits (Shift turns it around, as on the PC)
};

pc::Stroke Translate(std::uint16_t usage, unsigned modifiers);

// The usage ID of a KeyboardEvent.code name ("KeyA", "ArrowLeft"); 0 if the
// table has no such key.
std::uint16_t UsageOfCode(std::string_view code);

// The usage ID of the key that types a printable character on a US
// keyboard, alone or with Shift (the main block's before the keypad's); 0
// if none does.
std::uint16_t UsageOfCharacter(std::uint8_t ch);

// The key a character arrives as from a keyboard that sends characters (a
// terminal, a test's script): the character with the scan code of the US
// key that types it alone or with Shift, or gives it as a control code with
// Ctrl (Esc, Backspace, Tab and Enter by their own keys); scan 0 if none does.
pc::Key KeyOf(std::uint8_t ch);
// That key as a stroke: text for a printable character, a key for a control code.
pc::Stroke Typed(std::uint8_t ch);

// The pair a typed character gives after the key that typed it (scan 0 if
// it came with no key, as from an input method); nothing if code page 437
// has no such character.
std::optional<pc::Key> TextKey(char32_t ch, std::uint8_t scan);

}  // namespace hosts::keyboard
