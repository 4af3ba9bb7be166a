// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Text as the hosts exchange it: code page 437 both ways, and UTF-8 both
// ways, broken and odd bytes included.
#include <gtest/gtest.h>

#include <string>

#include "hosts/text/codepage437.h"
#include "hosts/text/utf8.h"

namespace {

using hosts::Cp437Of;
using hosts::UnicodeOfCp437;

// Codes below 0x20 are expected as the glyphs the PC draws, so 0x01 is a smiley and not a control
// character. 0x00 and 0x20 both give a space, so the mapping cannot be reversed for every code.
TEST(CodePage437, SpotChecks) {
  const struct {
    std::uint8_t code;
    char32_t unicode;
  } cases[] = {
      {0x00, U' '}, {0x20, U' '}, {0x41, U'A'}, {0x01, U'☺'},      {0x02, U'☻'}, {0x07, U'•'},
      {0x7F, U'⌂'}, {0x82, U'é'}, {0x9C, U'£'}, {0xB0, U'░'},      {0xB3, U'│'}, {0xC4, U'─'},
      {0xDA, U'┌'}, {0xD9, U'┘'}, {0xC5, U'┼'}, {0xCD, U'═'},      {0xDB, U'█'}, {0xE1, U'ß'},
      {0xE3, U'π'}, {0xF8, U'°'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  // The cast prints the code as a number; a std::uint8_t would stream as a character.
  for (const auto& c : cases) EXPECT_EQ(UnicodeOfCp437(c.code), c.unicode) << int(c.code);
}

// Starting at 0x20 also settles the shared space: its way back must be 0x20, not 0x00.
TEST(CodePage437, PrintableCodesRoundTripThroughUnicode) {
  // A duplicated or mistyped entry breaks the way back from a typed character.
  for (int code = 0x20; code <= 0xFF; ++code) {
    // 0x7F decodes to the house glyph, which the next test requires Cp437Of to refuse.
    if (code == 0x7F) continue;
    // An empty optional never equals a value, so a character with no way back fails here too.
    EXPECT_EQ(Cp437Of(UnicodeOfCp437(static_cast<std::uint8_t>(code))), code) << code;
  }
}

TEST(CodePage437, GlyphsOfControlCodesAndOtherCharactersAreNotTyped) {
  // Three groups are refused: glyphs shown for control codes, characters outside the code page,
  // and the control characters themselves.
  for (const char32_t ch : {U'☺', U'♪', U'⌂', U'€', U'\U0001F600', char32_t{0}, char32_t{0x1B}, char32_t{0x7F}})
    EXPECT_EQ(Cp437Of(ch), std::nullopt) << "U+" << std::hex << static_cast<unsigned>(ch);
}

// One character for each encoded length, one to four bytes. U+00E9 is 00011 101001 in bits, which
// gives C3 A9.
TEST(Utf8, Encoding) {
  const struct {
    char32_t ch;
    std::string bytes;
  } cases[] = {{U'A', "A"}, {U'é', "\xc3\xa9"}, {U'─', "\xe2\x94\x80"}, {U'\U0001F600', "\xf0\x9f\x98\x80"}};
  for (const auto& c : cases) {
    std::string out;
    hosts::utf8::Append(out, c.ch);
    EXPECT_EQ(out, c.bytes);
  }
}

// What a whole text decodes to: every byte that is not part of a well-formed
// character is dropped, and the character after it still comes through.
TEST(Utf8, TextDecodesToItsWellFormedCharacters) {
  const struct {
    const char* what;
    // Some literals are split before a letter such as b, because a hex escape takes in every hex
    // digit that follows it.
    std::string bytes;
    std::u32string characters;
  } cases[] = {
      {"ASCII", "Ann", U"Ann"},
      {"two, three and four bytes", "\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80", U"é─\U0001F600"},
      {"a continuation byte that is none", "\xc3(a", U"(a"},
      {"three bytes broken off after two", "\xe2\x94(", U"("},
      {"four bytes broken off by a lead", "\xf0\x9f\xc3\xa9", U"é"},
      {"a stray continuation byte",
       "\x80\xbf"
       "b",
       U"b"},
      {"no lead bytes",
       "\xc0\xaf\xc1\xbf\xf5\x80\xff"
       "c",
       U"c"},
      {"overlong three bytes",
       "\xe0\x80\xaf"
       "d",
       U"d"},
      {"overlong four bytes",
       "\xf0\x80\x80\xaf"
       "e",
       U"e"},
      {"a surrogate",
       "\xed\xa0\x80"
       "f",
       U"f"},
      {"past U+10FFFF",
       "\xf4\x90\x80\x80"
       "g",
       U"g"},
      {"the highest character", "\xf4\x8f\xbf\xbf", U"\U0010FFFF"},
      {"cut off at the end", "h\xe2\x94", U"h"},
      {"empty", "", U""},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts::utf8::Characters(c.bytes), c.characters) << c.what;
}

TEST(Utf8, DecodeSaysWhenTheRestIsStillToCome) {
  using Kind = hosts::utf8::Decoded::Kind;
  const struct {
    std::string bytes;
    Kind kind;
    // For Invalid this leaves out the byte that broke the sequence: E2 94 a gives 2, so decoding
    // can resume at the a. E0 9F is already Invalid with 1, since after E0 a second byte below A0
    // would be overlong whatever followed.
    std::size_t length;
  } cases[] = {
      {"\xe2", Kind::Incomplete, 1},
      {"\xe2\x94", Kind::Incomplete, 2},
      {"\xe2\x94\x80", Kind::Character, 3},
      {"\xe0\x9f", Kind::Invalid, 1},
      {"\xe2"
       "a",
       Kind::Invalid, 1},
      {"\xe2\x94"
       "a",
       Kind::Invalid, 2},
  };
  for (const auto& c : cases) {
    const hosts::utf8::Decoded decoded = hosts::utf8::Decode(c.bytes);
    EXPECT_EQ(decoded.kind, c.kind) << c.bytes.size();
    EXPECT_EQ(decoded.length, c.length) << c.bytes.size();
  }
}

}  // namespace
