// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/libretro/keys.h"

#include <algorithm>

#include <libretro.h>

#include "hosts/keyboard/keytable.h"

namespace hosts::libretro {

namespace {

// Turns frontend key codes into PC strokes by way of USB HID usages. UsageOfKeycode finds the
// usage by range arithmetic or a table search, and StrokeOf passes it with the translated
// modifiers to the shared keyboard table. KeyboardState runs the same path from polled states,
// comparing each frame with down_, whose entries pair by index with Keycodes(). Its strokes carry
// character 0, so their text stays the table's.
struct Named {
  unsigned keycode;
  std::uint16_t usage;
};

// The named keys, by their USB HID usage.
constexpr Named NamedKeys[] = {
    {RETROK_RETURN, 0x28},       {RETROK_ESCAPE, 0x29},    {RETROK_BACKSPACE, 0x2A},   {RETROK_TAB, 0x2B},
    {RETROK_SPACE, 0x2C},        {RETROK_MINUS, 0x2D},     {RETROK_EQUALS, 0x2E},      {RETROK_LEFTBRACKET, 0x2F},
    {RETROK_RIGHTBRACKET, 0x30}, {RETROK_BACKSLASH, 0x31}, {RETROK_SEMICOLON, 0x33},   {RETROK_QUOTE, 0x34},
    {RETROK_BACKQUOTE, 0x35},    {RETROK_COMMA, 0x36},     {RETROK_PERIOD, 0x37},      {RETROK_SLASH, 0x38},
    {RETROK_PRINT, 0x46},        {RETROK_PAUSE, 0x48},     {RETROK_BREAK, 0x48},       {RETROK_INSERT, 0x49},
    {RETROK_HOME, 0x4A},         {RETROK_PAGEUP, 0x4B},    {RETROK_DELETE, 0x4C},      {RETROK_END, 0x4D},
    {RETROK_PAGEDOWN, 0x4E},     {RETROK_RIGHT, 0x4F},     {RETROK_LEFT, 0x50},        {RETROK_DOWN, 0x51},
    {RETROK_UP, 0x52},           {RETROK_KP_DIVIDE, 0x54}, {RETROK_KP_MULTIPLY, 0x55}, {RETROK_KP_MINUS, 0x56},
    {RETROK_KP_PLUS, 0x57},      {RETROK_KP_ENTER, 0x58},  {RETROK_KP0, 0x62},         {RETROK_KP_PERIOD, 0x63},
};

}  // namespace

// Left and right keys share a bit, so holding either or both gives the same modifier.
const KeyboardState::Modifier KeyboardState::Modifiers[6] = {
    {RETROK_LSHIFT, RETROKMOD_SHIFT}, {RETROK_RSHIFT, RETROKMOD_SHIFT}, {RETROK_LCTRL, RETROKMOD_CTRL},
    {RETROK_RCTRL, RETROKMOD_CTRL},   {RETROK_LALT, RETROKMOD_ALT},     {RETROK_RALT, RETROKMOD_ALT},
};
const unsigned KeyboardState::NumLockOn = RETROKMOD_NUMLOCK;

const std::vector<unsigned>& KeyboardState::Keycodes() {
  // Built once, on first use. down_ is sized and indexed by this list, so its length and order
  // must not change while a KeyboardState lives.
  static const std::vector<unsigned> keycodes = [] {
    std::vector<unsigned> all;
    // Ascending order means that keys pressed in the same frame come out by key code, not in the
    // order they were struck.
    for (unsigned k = 0; k < RETROK_LAST; ++k)
      if (UsageOfKeycode(k) != 0) all.push_back(k);
    return all;
  }();
  return keycodes;
}

std::vector<unsigned> KeyboardState::Down() const {
  std::vector<unsigned> down;
  for (std::size_t i = 0; i < Keycodes().size(); ++i)
    if (down_[i]) down.push_back(Keycodes()[i]);
  return down;
}

void KeyboardState::SetDown(const std::vector<unsigned>& keycodes) {
  // Every entry is overwritten: a key missing from the list becomes up, and order or duplicates in
  // the list make no difference.
  for (std::size_t i = 0; i < Keycodes().size(); ++i)
    down_[i] = std::find(keycodes.begin(), keycodes.end(), Keycodes()[i]) != keycodes.end();
}

std::uint16_t UsageOfKeycode(unsigned keycode) {
  // Letters run in the same order in both sets: RETROK_c gives 0x04 + 2 = 0x06.
  if (keycode >= RETROK_a && keycode <= RETROK_z) return static_cast<std::uint16_t>(0x04 + keycode - RETROK_a);
  if (keycode >= RETROK_1 && keycode <= RETROK_9) return static_cast<std::uint16_t>(0x1E + keycode - RETROK_1);
  // HID places 0 after 9 (0x26), while its key code comes before 1, so the digit range cannot
  // cover it.
  if (keycode == RETROK_0) return 0x27;
  if (keycode >= RETROK_F1 && keycode <= RETROK_F12) return static_cast<std::uint16_t>(0x3A + keycode - RETROK_F1);
  if (keycode >= RETROK_KP1 && keycode <= RETROK_KP9) return static_cast<std::uint16_t>(0x59 + keycode - RETROK_KP1);
  for (const Named& named : NamedKeys)
    if (named.keycode == keycode) return named.usage;
  return 0;
}

pc::Stroke StrokeOf(unsigned keycode, char32_t character, unsigned modifiers) {
  // Only these four modifiers are carried over; other bits, such as Caps Lock, are dropped.
  unsigned held = keyboard::NoModifier;
  if ((modifiers & RETROKMOD_SHIFT) != 0) held |= keyboard::Shift;
  if ((modifiers & RETROKMOD_CTRL) != 0) held |= keyboard::Ctrl;
  if ((modifiers & RETROKMOD_ALT) != 0) held |= keyboard::Alt;
  if ((modifiers & RETROKMOD_NUMLOCK) != 0) held |= keyboard::NumLock;
  // Break is Ctrl with Pause on the PC's keyboard; a frontend may name it apart.
  if (keycode == RETROK_BREAK) held |= keyboard::Ctrl;
  const std::uint16_t usage = UsageOfKeycode(keycode);
  if (usage == 0) {
    // A named key without a usage gives an empty stroke even when it brings a character.
    if (keycode != RETROK_UNKNOWN || character == 0) return {};
    // KeyOf takes one byte, so only ASCII gets a scan code looked up; é (0xE9) goes on with scan
    // 0.
    const std::uint8_t scan =
        character < 0x80 ? keyboard::KeyOf(static_cast<std::uint8_t>(character)).scan : std::uint8_t{0};
    if (const auto key = keyboard::TextKey(character, scan)) return {pc::Stroke::Kind::Text, *key};
    return {};
  }
  pc::Stroke stroke = keyboard::Translate(usage, held);
  // The text a key types is the player's layout's, as the frontend gives it.
  if (stroke.kind == pc::Stroke::Kind::Text && character != 0) {
    // If TextKey has no key for the character, the table's key stands.
    if (const auto key = keyboard::TextKey(character, stroke.key.scan)) stroke.key = *key;
  }
  return stroke;
}

}  // namespace hosts::libretro
