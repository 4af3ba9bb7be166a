// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/glyphs.h"

#include <array>
#include <string_view>

namespace hosts::terminal {

namespace {

// Plain ASCII stand-ins, 16 codes a row: symbols by shape (the small
// faces by @, which no letter runs into), accented letters by their base
// letter, lines by + - |.
// clang-format off
constexpr std::string_view Ascii =
    " @@*****#o#mfdd*"
    "><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsmtFTOdifen"
    "=+><()/=o..Vn2# ";
// clang-format on
static_assert(Ascii.size() == 256);

// VT100 line-drawing characters for the codes that have one.
struct AcsEntry {
  std::uint8_t code;
  char acs;
};
// clang-format off
constexpr AcsEntry Acs[] = {
    // single, double and mixed lines by their shape
    {0xB3, 'x'}, {0xBA, 'x'}, {0xC4, 'q'}, {0xCD, 'q'},
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB7, 'k'}, {0xB8, 'k'},
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD3, 'm'}, {0xD4, 'm'},
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'},
    {0xC3, 't'}, {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'},
    {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'},
    {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'},
    {0xC5, 'n'}, {0xCE, 'n'}, {0xD7, 'n'}, {0xD8, 'n'},
    // shades, blocks and symbols
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xDB, '0'},
    {0x04, '`'}, {0x07, '~'}, {0xF9, '~'}, {0xFA, '~'},
    {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'},
    {0xE3, '{'}, {0x9C, '}'},
    {0x18, '-'}, {0x1E, '-'}, {0x19, '.'}, {0x1F, '.'},
    {0x1A, '+'}, {0x10, '+'}, {0x1B, ','}, {0x11, ','},
};
// clang-format on

}  // namespace

NarrowGlyph NarrowOf(std::uint8_t code) {
  NarrowGlyph glyph{Ascii[code], 0};
  for (const AcsEntry& entry : Acs)
    if (entry.code == code) glyph.acs = entry.acs;
  return glyph;
}

}  // namespace hosts::terminal
