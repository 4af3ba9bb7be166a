// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/keyboard/keytable.h"

#include <array>

#include "hosts/text/codepage437.h"

namespace hosts::keyboard {

namespace {

using Kind = pc::Stroke::Kind;

constexpr pc::Stroke K(std::uint8_t scan, std::uint8_t ch = 0) { return {Kind::Key, {scan, ch}}; }
constexpr pc::Stroke T(std::uint8_t scan, std::uint8_t ch) { return {Kind::Text, {scan, ch}}; }
constexpr pc::Stroke Brk{Kind::Break, {}};
constexpr pc::Stroke Nil{};

// One physical key: what it gives alone and with each modifier; keypad
// keys also with NumLock on. The BIOS looks at Alt first, then Ctrl, then Shift.
struct Row {
  std::uint16_t usage;
  std::string_view code;  // its KeyboardEvent.code name
  pc::Stroke plain, shift, ctrl, alt;
  pc::Stroke numLock = Nil;
};

// A letter: Ctrl gives its control code, Alt its scan code alone.
constexpr Row Letter(std::uint16_t usage, std::string_view code, char letter, std::uint8_t scan) {
  const auto lower = static_cast<std::uint8_t>(letter);
  return {usage, code, T(scan, lower), T(scan, lower - 32), K(scan, lower - 'a' + 1), K(scan)};
}

// A key of the digit and punctuation rows; ctrl is the control code it
// gives with Ctrl, if any, and altScan its scan code with Alt.
constexpr Row Symbol(std::uint16_t usage, std::string_view code, std::uint8_t scan, char plain, char shifted,
                     pc::Stroke ctrl, std::uint8_t altScan) {
  return {usage, code,      T(scan, static_cast<std::uint8_t>(plain)), T(scan, static_cast<std::uint8_t>(shifted)),
          ctrl,  K(altScan)};
}

// A grey cursor or editing key, and its twin on the keypad with NumLock on.
constexpr Row Edit(std::uint16_t usage, std::string_view code, std::uint8_t scan, std::uint8_t ctrlScan,
                   std::uint8_t altScan) {
  return {usage, code, K(scan), K(scan), K(ctrlScan), K(altScan)};
}
constexpr Row Pad(std::uint16_t usage, std::string_view code, std::uint8_t scan, std::uint8_t ctrlScan, char digit) {
  const pc::Stroke named = scan == 76 ? Nil : K(scan);  // keypad 5 is no cursor key
  return {usage, code, named, named, K(ctrlScan), Nil, T(scan, static_cast<std::uint8_t>(digit))};
}

// A function key: plain, Shift, Ctrl and Alt scan codes.
constexpr Row Function(std::uint16_t usage, std::string_view code, std::uint8_t plain, std::uint8_t shift,
                       std::uint8_t ctrl, std::uint8_t alt) {
  return {usage, code, K(plain), K(shift), K(ctrl), K(alt)};
}

// clang-format off
constexpr Row Rows[] = {
    Letter(0x04, "KeyA", 'a', 0x1E), Letter(0x05, "KeyB", 'b', 0x30), Letter(0x06, "KeyC", 'c', 0x2E),
    Letter(0x07, "KeyD", 'd', 0x20), Letter(0x08, "KeyE", 'e', 0x12), Letter(0x09, "KeyF", 'f', 0x21),
    Letter(0x0A, "KeyG", 'g', 0x22), Letter(0x0B, "KeyH", 'h', 0x23), Letter(0x0C, "KeyI", 'i', 0x17),
    Letter(0x0D, "KeyJ", 'j', 0x24), Letter(0x0E, "KeyK", 'k', 0x25), Letter(0x0F, "KeyL", 'l', 0x26),
    Letter(0x10, "KeyM", 'm', 0x32), Letter(0x11, "KeyN", 'n', 0x31), Letter(0x12, "KeyO", 'o', 0x18),
    Letter(0x13, "KeyP", 'p', 0x19), Letter(0x14, "KeyQ", 'q', 0x10), Letter(0x15, "KeyR", 'r', 0x13),
    Letter(0x16, "KeyS", 's', 0x1F), Letter(0x17, "KeyT", 't', 0x14), Letter(0x18, "KeyU", 'u', 0x16),
    Letter(0x19, "KeyV", 'v', 0x2F), Letter(0x1A, "KeyW", 'w', 0x11), Letter(0x1B, "KeyX", 'x', 0x2D),
    Letter(0x1C, "KeyY", 'y', 0x15), Letter(0x1D, "KeyZ", 'z', 0x2C),

    //     usage  code            scan plain shifted  with Ctrl       Alt scan
    Symbol(0x1E, "Digit1",        0x02, '1', '!',  Nil,             0x78),
    Symbol(0x1F, "Digit2",        0x03, '2', '@',  K(0x03, 0x00),   0x79),
    Symbol(0x20, "Digit3",        0x04, '3', '#',  Nil,             0x7A),
    Symbol(0x21, "Digit4",        0x05, '4', '$',  Nil,             0x7B),
    Symbol(0x22, "Digit5",        0x06, '5', '%',  Nil,             0x7C),
    Symbol(0x23, "Digit6",        0x07, '6', '^',  K(0x07, 0x1E),   0x7D),
    Symbol(0x24, "Digit7",        0x08, '7', '&',  Nil,             0x7E),
    Symbol(0x25, "Digit8",        0x09, '8', '*',  Nil,             0x7F),
    Symbol(0x26, "Digit9",        0x0A, '9', '(',  Nil,             0x80),
    Symbol(0x27, "Digit0",        0x0B, '0', ')',  Nil,             0x81),
    Symbol(0x2D, "Minus",         0x0C, '-', '_',  K(0x0C, 0x1F),   0x82),
    Symbol(0x2E, "Equal",         0x0D, '=', '+',  Nil,             0x83),
    Symbol(0x2F, "BracketLeft",   0x1A, '[', '{',  K(0x1A, 0x1B),   0x1A),
    Symbol(0x30, "BracketRight",  0x1B, ']', '}',  K(0x1B, 0x1D),   0x1B),
    Symbol(0x31, "Backslash",     0x2B, '\\', '|', Brk,             0x2B),
    Symbol(0x33, "Semicolon",     0x27, ';', ':',  Nil,             0x27),
    Symbol(0x34, "Quote",         0x28, '\'', '"', Nil,             0x28),
    Symbol(0x35, "Backquote",     0x29, '`', '~',  Nil,             0x29),
    Symbol(0x36, "Comma",         0x33, ',', '<',  Nil,             0x33),
    Symbol(0x37, "Period",        0x34, '.', '>',  Nil,             0x34),
    Symbol(0x38, "Slash",         0x35, '/', '?',  Nil,             0x35),
    Symbol(0x64, "IntlBackslash", 0x56, '\\', '|', Brk,             0x56),

    // usage  code         plain            Shift            Ctrl             Alt
    {0x28, "Enter",       K(0x1C, 0x0D),   K(0x1C, 0x0D),   K(0x1C, 0x0A),   K(0xA6)},
    {0x29, "Escape",      K(0x01, 0x1B),   K(0x01, 0x1B),   K(0x01, 0x1B),   K(0x01)},
    {0x2A, "Backspace",   K(0x0E, 0x08),   K(0x0E, 0x08),   K(0x0E, 0x7F),   K(0x0E)},
    {0x2B, "Tab",         K(0x0F, 0x09),   K(0x0F),         K(0x94),         K(0xA5)},
    {0x2C, "Space",       T(0x39, ' '),    T(0x39, ' '),    K(0x39, ' '),    K(0x39, ' ')},
    {0x47, "ScrollLock",  Nil,             Nil,             Brk,             Nil},
    {0x48, "Pause",       Nil,             Nil,             Brk,             Nil},

    //   usage  code           scan  Ctrl  Alt
    Edit(0x49, "Insert",      0x52, 0x92, 0xA2),
    Edit(0x4A, "Home",        0x47, 0x77, 0x97),
    Edit(0x4B, "PageUp",      0x49, 0x84, 0x99),
    Edit(0x4C, "Delete",      0x53, 0x93, 0xA3),
    Edit(0x4D, "End",         0x4F, 0x75, 0x9F),
    Edit(0x4E, "PageDown",    0x51, 0x76, 0xA1),
    Edit(0x4F, "ArrowRight",  0x4D, 0x74, 0x9D),
    Edit(0x50, "ArrowLeft",   0x4B, 0x73, 0x9B),
    Edit(0x51, "ArrowDown",   0x50, 0x91, 0xA0),
    Edit(0x52, "ArrowUp",     0x48, 0x8D, 0x98),

    //       usage  code  plain Shift Ctrl  Alt
    Function(0x3A, "F1",  59,  84,  94,  104),
    Function(0x3B, "F2",  60,  85,  95,  105),
    Function(0x3C, "F3",  61,  86,  96,  106),
    Function(0x3D, "F4",  62,  87,  97,  107),
    Function(0x3E, "F5",  63,  88,  98,  108),
    Function(0x3F, "F6",  64,  89,  99,  109),
    Function(0x40, "F7",  65,  90,  100, 110),
    Function(0x41, "F8",  66,  91,  101, 111),
    Function(0x42, "F9",  67,  92,  102, 112),
    Function(0x43, "F10", 68,  93,  103, 113),
    Function(0x44, "F11", 133, 135, 137, 139),
    Function(0x45, "F12", 134, 136, 138, 140),

    // usage  code              plain            Shift            Ctrl             Alt
    {0x54, "NumpadDivide",     T(0x35, '/'),    T(0x35, '/'),    K(0x95),         K(0xA4)},
    {0x55, "NumpadMultiply",   T(0x37, '*'),    T(0x37, '*'),    K(0x96),         K(0x37)},
    {0x56, "NumpadSubtract",   T(0x4A, '-'),    T(0x4A, '-'),    K(0x8E),         K(0x4A)},
    {0x57, "NumpadAdd",        T(0x4E, '+'),    T(0x4E, '+'),    K(0x90),         K(0x4E)},
    {0x58, "NumpadEnter",      K(0x1C, 0x0D),   K(0x1C, 0x0D),   K(0x1C, 0x0A),   K(0xA6)},

    //  usage  code             scan  Ctrl  digit
    Pad(0x59, "Numpad1",       0x4F, 0x75, '1'),
    Pad(0x5A, "Numpad2",       0x50, 0x91, '2'),
    Pad(0x5B, "Numpad3",       0x51, 0x76, '3'),
    Pad(0x5C, "Numpad4",       0x4B, 0x73, '4'),
    Pad(0x5D, "Numpad5",       0x4C, 0x8F, '5'),
    Pad(0x5E, "Numpad6",       0x4D, 0x74, '6'),
    Pad(0x5F, "Numpad7",       0x47, 0x77, '7'),
    Pad(0x60, "Numpad8",       0x48, 0x8D, '8'),
    Pad(0x61, "Numpad9",       0x49, 0x84, '9'),
    Pad(0x62, "Numpad0",       0x52, 0x92, '0'),
    Pad(0x63, "NumpadDecimal", 0x53, 0x93, '.'),
};
// clang-format on

const Row* Find(std::uint16_t usage) {
  for (const Row& row : Rows)
    if (row.usage == usage) return &row;
  return nullptr;
}

// The key that types code as text, alone or with Shift: the main block's
// before the keypad's, and never a keypad digit (NumLock decides those).
const Row* Typing(std::uint8_t code) {
  for (const Row& row : Rows) {
    for (const pc::Stroke& stroke : {row.plain, row.shift}) {
      if (stroke.kind == Kind::Text && stroke.key.ch == code && row.numLock.kind == Kind::None) return &row;
    }
  }
  return nullptr;
}

}  // namespace

pc::Stroke Translate(std::uint16_t usage, unsigned modifiers) {
  const Row* row = Find(usage);
  if (row == nullptr) return Nil;
  if ((modifiers & Alt) != 0) return row->alt;
  if ((modifiers & Ctrl) != 0) return row->ctrl;
  const bool shift = (modifiers & Shift) != 0;
  if (row->numLock.kind != Kind::None && ((modifiers & NumLock) != 0) != shift) return row->numLock;
  return shift ? row->shift : row->plain;
}

std::uint16_t UsageOfCode(std::string_view code) {
  for (const Row& row : Rows)
    if (row.code == code) return row.usage;
  return 0;
}

pc::Key KeyOf(std::uint8_t ch) {
  if (ch == 0) return {};
  if (const Row* row = Typing(ch)) return pc::Key{row->plain.key.scan, ch};
  // Control codes: the key that gives it alone (Esc, Enter, Tab,
  // Backspace), else the one that gives it with Ctrl.
  for (const Row& row : Rows)
    if (row.plain.kind == Kind::Key && row.plain.key.ch == ch) return row.plain.key;
  for (const Row& row : Rows)
    if (row.ctrl.kind == Kind::Key && row.ctrl.key.ch == ch) return row.ctrl.key;
  return pc::Key{0, ch};
}

pc::Stroke Typed(std::uint8_t ch) {
  const bool printable = ch >= 0x20 && ch != 0x7F;
  return {printable ? Kind::Text : Kind::Key, KeyOf(ch)};
}

std::uint16_t UsageOfCharacter(std::uint8_t ch) {
  const Row* row = Typing(ch);
  return row != nullptr ? row->usage : 0;
}

std::optional<pc::Key> TextKey(char32_t ch, std::uint8_t scan) {
  const std::optional<std::uint8_t> code = Cp437Of(ch);
  if (!code) return std::nullopt;
  if (scan == 0) {
    // Typed with no key: the key that types it on a US keyboard, if any.
    if (const Row* row = Typing(*code)) return pc::Key{row->plain.key.scan, *code};
  }
  return pc::Key{scan, *code};
}

}  // namespace hosts::keyboard
