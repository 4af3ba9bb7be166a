// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/text/utf8.h"

#include <cstdint>

namespace hosts::utf8 {

void Append(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

// A lead byte gives the length and the first bits; overlong two-byte forms
// (C0, C1) and leads past U+10FFFF (F5..FF) are no lead bytes. The second
// byte of E0, ED, F0 and F4 is narrower, which keeps out the other overlong
// forms, the surrogates and what lies past U+10FFFF.
Decoded Decode(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return {Decoded::Kind::Character, lead, 1};
  std::size_t length = 0;
  char32_t ch = 0;
  std::uint8_t secondLow = 0x80;
  std::uint8_t secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return {Decoded::Kind::Invalid, 0, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {Decoded::Kind::Incomplete, 0, i};
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    const bool fits = i == 1 ? next >= secondLow && next <= secondHigh : (next & 0xC0) == 0x80;
    if (!fits) return {Decoded::Kind::Invalid, 0, i};  // broken off: drop what came
    ch = (ch << 6) | (next & 0x3F);
  }
  return {Decoded::Kind::Character, ch, length};
}

std::u32string Characters(std::string_view bytes) {
  std::u32string out;
  while (!bytes.empty()) {
    const Decoded decoded = Decode(bytes);
    if (decoded.kind == Decoded::Kind::Character) out.push_back(decoded.ch);
    bytes.remove_prefix(decoded.length);
  }
  return out;
}

}  // namespace hosts::utf8
