// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Physical keys with their modifiers as the PC's (scan code, character)
// pairs, typed characters in code page 437, and the keyboard's repeat.
#include <gtest/gtest.h>

#include <optional>

#include "hosts/keyboard/keytable.h"
#include "hosts/keyboard/typematic.h"

namespace {

using namespace hosts::keyboard;
using pc::Stroke;
using Kind = Stroke::Kind;

Stroke Key(std::uint8_t scan, std::uint8_t ch = 0) { return {Kind::Key, {scan, ch}}; }
Stroke Text(std::uint8_t scan, char ch) { return {Kind::Text, {scan, static_cast<std::uint8_t>(ch)}}; }
const Stroke Break{Kind::Break, {}};
const Stroke Nothing{};

struct Case {
  const char* code;  // the key, by its KeyboardEvent.code name
  unsigned modifiers;
  Stroke expected;
};

// clang-format off
const Case Cases[] = {
    {"KeyA", NoModifier, Text(0x1E, 'a')},  {"KeyA", Shift, Text(0x1E, 'A')},
    {"KeyA", Ctrl, Key(0x1E, 1)},           {"KeyA", Alt, Key(0x1E)},
    {"KeyZ", NoModifier, Text(0x2C, 'z')},  {"KeyY", Ctrl, Key(0x15, 25)},  // Ctrl-Y deletes to the end
    {"KeyS", Ctrl, Key(0x1F, 19)},          {"KeyG", Ctrl | Shift, Key(0x22, 7)},
    {"KeyC", Ctrl, Key(0x2E, 3)},           {"KeyN", Alt | Ctrl, Key(0x31)},  // Alt wins over Ctrl
    {"Digit1", NoModifier, Text(0x02, '1')}, {"Digit1", Shift, Text(0x02, '!')},
    {"Digit0", NoModifier, Text(0x0B, '0')}, {"Digit7", Alt, Key(0x7E)},
    {"Digit2", Ctrl, Key(0x03, 0)},         {"Digit5", Ctrl, Nothing},
    {"Minus", Shift, Text(0x0C, '_')},      {"Slash", NoModifier, Text(0x35, '/')},
    {"Space", NoModifier, Text(0x39, ' ')}, {"Space", Ctrl, Key(0x39, ' ')},
    {"Enter", NoModifier, Key(0x1C, 13)},   {"Enter", Ctrl, Key(0x1C, 10)},
    {"NumpadEnter", NoModifier, Key(0x1C, 13)},
    {"Escape", NoModifier, Key(0x01, 27)},  {"Escape", Alt, Key(0x01)},
    {"Backspace", NoModifier, Key(0x0E, 8)}, {"Backspace", Ctrl, Key(0x0E, 127)},
    {"Tab", NoModifier, Key(0x0F, 9)},      {"Tab", Shift, Key(0x0F)},
    {"ArrowLeft", NoModifier, Key(75)},     {"ArrowRight", Shift, Key(77)},
    {"ArrowUp", NoModifier, Key(72)},       {"ArrowDown", NoModifier, Key(80)},
    {"ArrowLeft", Ctrl, Key(115)},          {"ArrowRight", Alt, Key(157)},
    {"Home", NoModifier, Key(71)},          {"End", NoModifier, Key(79)},
    {"Home", Ctrl, Key(119)},               {"End", Ctrl, Key(117)},
    {"Insert", NoModifier, Key(82)},        {"Delete", NoModifier, Key(83)},
    {"PageUp", NoModifier, Key(73)},        {"PageDown", NoModifier, Key(81)},
    {"F1", NoModifier, Key(59)},  {"F1", Shift, Key(84)},  {"F1", Ctrl, Key(94)},  {"F1", Alt, Key(104)},
    {"F10", NoModifier, Key(68)}, {"F10", Shift, Key(93)}, {"F10", Ctrl, Key(103)}, {"F10", Alt, Key(113)},
    {"F5", Shift, Key(88)},       {"F12", NoModifier, Key(134)},
    // Ctrl-Break, on the enhanced keyboard's Pause key and the old Scroll Lock; Ctrl-\ stands for it too
    {"Pause", Ctrl, Break},       {"ScrollLock", Ctrl, Break},  {"Backslash", Ctrl, Break},
    {"Pause", NoModifier, Nothing}, {"Backslash", NoModifier, Text(0x2B, '\\')},
    // the keypad: digits with NumLock, cursor keys without; Shift turns it around
    {"Numpad7", NumLock, Text(0x47, '7')},  {"Numpad7", NoModifier, Key(71)},
    {"Numpad7", NumLock | Shift, Key(71)},  {"Numpad7", Shift, Text(0x47, '7')},
    {"Numpad4", NoModifier, Key(75)},       {"NumpadDecimal", NoModifier, Key(83)},
    {"NumpadDecimal", NumLock, Text(0x53, '.')}, {"Numpad5", NoModifier, Nothing},
    {"Numpad1", Ctrl | NumLock, Key(117)},  {"NumpadAdd", NoModifier, Text(0x4E, '+')},
};
// clang-format on

TEST(KeyTable, KeysWithModifiersGiveThePcsPairs) {
  for (const Case& c : Cases) {
    const std::uint16_t usage = UsageOfCode(c.code);
    ASSERT_NE(usage, 0) << c.code;
    const Stroke got = Translate(usage, c.modifiers);
    EXPECT_EQ(got, c.expected) << c.code << " with modifiers " << c.modifiers << ": got kind "
                               << static_cast<int>(got.kind) << " scan " << int{got.key.scan} << " character "
                               << int{got.key.ch};
  }
}

TEST(KeyTable, UsagesAreSdlScancodes) {
  // SDL_SCANCODE_A, _1, _RETURN, _F1, _PAUSE, _RIGHT, _KP_0, _NONUSBACKSLASH
  const std::pair<const char*, std::uint16_t> known[] = {
      {"KeyA", 4},   {"Digit1", 30},     {"Enter", 40},   {"F1", 58},
      {"Pause", 72}, {"ArrowRight", 79}, {"Numpad0", 98}, {"IntlBackslash", 100},
  };
  for (const auto& [code, usage] : known) EXPECT_EQ(UsageOfCode(code), usage) << code;
  EXPECT_EQ(UsageOfCode("ShiftLeft"), 0);
  EXPECT_EQ(Translate(0xE1, Shift), Nothing);  // a modifier alone types nothing
  EXPECT_EQ(Translate(0, NoModifier), Nothing);
}

TEST(KeyTable, TypedCharactersInCodePage437) {
  struct TextCase {
    char32_t ch;
    std::uint8_t scan;  // of the key that typed it; 0 for none
    std::optional<pc::Key> expected;
  };
  const TextCase cases[] = {
      {U'é', 0x12, pc::Key{0x12, 0x82}},  // é from the E key of a layout that has it
      {U'ß', 0x0C, pc::Key{0x0C, 0xE1}}, {U'½', 0, pc::Key{0, 0xAB}},
      {U'£', 0x04, pc::Key{0x04, 0x9C}}, {U'\u00A0', 0, pc::Key{0, 0xFF}},
      {U'a', 0, pc::Key{0x1E, 'a'}},  // with no key: the key that types it on a US keyboard
      {U'?', 0, pc::Key{0x35, '?'}},     {U'7', 0, pc::Key{0x08, '7'}},
      {U'z', 0x15, pc::Key{0x15, 'z'}},  // a layout that swaps Y and Z keeps the key's own scan code
      {U'€', 0x12, std::nullopt},        // not in code page 437
      {U'☺', 0, std::nullopt},           // the glyph of code 1 is not typed as code 1
      {U'⌂', 0, std::nullopt},           // nor that of 127
      {U'\r', 0, std::nullopt},          {U'\0', 0, std::nullopt},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(TextKey(c.ch, c.scan), c.expected) << "U+" << std::hex << static_cast<unsigned>(c.ch);
  }
}

// A keyboard that sends characters (a terminal, a script) gets each one's
// scan code from the same table.
TEST(KeyTable, CharactersArriveWithTheScanCodeOfTheirKey) {
  const struct {
    std::uint8_t ch;
    pc::Key expected;
  } cases[] = {
      {'a', {0x1E, 'a'}}, {'A', {0x1E, 'A'}}, {'7', {0x08, '7'}}, {'!', {0x02, '!'}},   {'*', {0x09, '*'}},
      {'+', {0x0D, '+'}}, {' ', {0x39, ' '}}, {'~', {0x29, '~'}}, {'\\', {0x2B, '\\'}}, {27, {0x01, 27}},
      {13, {0x1C, 13}},   {8, {0x0E, 8}},     {9, {0x0F, 9}},                            // keys of their own
      {1, {0x1E, 1}},     {10, {0x24, 10}},   {26, {0x2C, 26}},   {0x1D, {0x1B, 0x1D}},  // Ctrl with a key
      {0x82, {0, 0x82}},  {0x1C, {0, 0x1C}},  {0, {0, 0}},  // no key types these (Ctrl-\ is the break)
  };
  for (const auto& c : cases) EXPECT_EQ(KeyOf(c.ch), c.expected) << int(c.ch);
  EXPECT_EQ(Typed('a'), Text(0x1E, 'a'));
  EXPECT_EQ(Typed(0x82), (Stroke{Kind::Text, {0, 0x82}}));
  EXPECT_EQ(Typed(13), Key(0x1C, 13)) << "control codes are keys";
  EXPECT_EQ(Typed(0x7F), Key(0x0E, 0x7F));
}

TEST(Typematic, RepeatsTheLastKeyHeldAfterHalfASecondTenTimesASecond) {
  constexpr std::uint64_t Ms = 1'000'000;
  Typematic repeat;
  EXPECT_EQ(repeat.NextNs(), std::nullopt);
  repeat.Press(0x04, Stroke::Of({0x1E, 'a'}), 1000 * Ms);
  EXPECT_EQ(repeat.NextNs(), 1500 * Ms);
  EXPECT_EQ(repeat.Due(1499 * Ms), 0);
  EXPECT_EQ(repeat.Due(1500 * Ms), 1);
  EXPECT_EQ(repeat.Due(1500 * Ms), 0);
  EXPECT_EQ(repeat.Due(1591 * Ms), 0);
  EXPECT_EQ(repeat.Due(1592 * Ms), 1);
  EXPECT_EQ(repeat.Due(2500 * Ms), 9);  // 11 in the first second of repeating
  EXPECT_EQ(repeat.stroke(), Stroke::Of({0x1E, 'a'}));

  repeat.Press(0x05, Stroke::Of({0x30, 'b'}), 3000 * Ms);  // a second key takes over
  repeat.Release(0x04);                                    // letting go of the first changes nothing
  EXPECT_EQ(repeat.Due(3600 * Ms), 2);
  EXPECT_EQ(repeat.stroke(), Stroke::Of({0x30, 'b'}));
  repeat.Release(0x05);
  EXPECT_EQ(repeat.Due(9000 * Ms), 0);
  EXPECT_EQ(repeat.NextNs(), std::nullopt);
}

// A program held back while a key is down finds the repeats that fell due
// meanwhile, but no more of them than the PC's buffer keeps; the repeats
// go on at their pace from there.
TEST(Typematic, MissedRepeatsStopAtThePcBuffer) {
  constexpr std::uint64_t Ms = 1'000'000;
  Typematic repeat;
  repeat.Press(0x05, Stroke::Of({0x30, 'b'}), 0);
  EXPECT_EQ(repeat.Due(6500 * Ms), static_cast<int>(pc::Machine::PcBufferKeys));
  EXPECT_EQ(repeat.Due(6500 * Ms), 0);
  EXPECT_EQ(repeat.Due(6592 * Ms), 1);
}

}  // namespace
