// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/text/escaped.h"

#include <algorithm>
#include <array>
#include <utility>

#include "hosts/text/utf8.h"

namespace hosts {

namespace {

// A control character's escape as a C string writes it.
constexpr std::array<std::pair<char, char>, 8> NamedEscapes = {
    {{'\a', 'a'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'}, {'\v', 'v'}, {'\f', 'f'}, {'\r', 'r'}, {'\x1b', 'e'}}};

std::string Hex(unsigned value, int digits) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string out;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += Digits[(value >> shift) & 0xF];
  return out;
}

// Overlong forms and surrogates decode, but are no UTF-8.
bool IsShortestForm(const utf8::Decoded& decoded, std::string_view text) {
  if (decoded.ch >= 0xD800 && decoded.ch <= 0xDFFF) return false;
  std::string again;
  utf8::Append(again, decoded.ch);
  return again == text.substr(0, decoded.length);
}

bool IsControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

// The characters that reorder the text around them (the bidirectional
// marks, embeddings, overrides and isolates) or end its line or paragraph.
bool IsLayoutControl(char32_t ch) {
  return ch == 0x061C || ch == 0x200E || ch == 0x200F || (ch >= 0x2028 && ch <= 0x202E) ||
         (ch >= 0x2066 && ch <= 0x2069);
}

// One character, or a byte that starts none, as Escaped shows it; the
// length of text it took.
std::pair<std::string, std::size_t> EscapedStart(std::string_view text) {
  const utf8::Decoded decoded = utf8::Decode(text);
  if (decoded.kind != utf8::Decoded::Kind::Character || !IsShortestForm(decoded, text)) {
    // Not a character: the bytes up to where one could start again, each as \xHH.
    const std::size_t length = std::max<std::size_t>(1, std::min(decoded.length, text.size()));
    std::string out;
    for (const char byte : text.substr(0, length)) out += "\\x" + Hex(static_cast<unsigned char>(byte), 2);
    return {out, length};
  }
  const char32_t ch = decoded.ch;
  const auto named = std::find_if(NamedEscapes.begin(), NamedEscapes.end(), [ch](const std::pair<char, char>& escape) {
    return escape.first == static_cast<char>(ch);
  });
  if (ch == '\\') return {"\\\\", 1};
  if (ch < 0x80 && named != NamedEscapes.end()) return {std::string{'\\', named->second}, 1};
  if (ch < 0x80 && IsControl(ch)) return {"\\x" + Hex(ch, 2), 1};
  // C1 controls, which terminals act on as they do on ESC sequences, and
  // the controls that would turn the rest of a message around.
  if (IsControl(ch) || IsLayoutControl(ch)) return {"\\u" + Hex(ch, 4), decoded.length};
  return {std::string(text.substr(0, decoded.length)), decoded.length};
}

}  // namespace

std::string Escaped(std::string_view text, std::size_t maxBytes) {
  static constexpr std::string_view Cut = "...";
  std::string out;
  std::size_t fits = 0;  // the end of the last character that leaves room for the cut's mark
  while (!text.empty()) {
    const auto [shown, length] = EscapedStart(text);
    text.remove_prefix(length);
    out += shown;
    if (out.size() + Cut.size() <= maxBytes) fits = out.size();
    if (out.size() > maxBytes) {
      out.resize(fits);
      out += Cut;
      break;
    }
  }
  return out;
}

}  // namespace hosts
