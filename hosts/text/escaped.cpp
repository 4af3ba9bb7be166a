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

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const utf8::Decoded decoded = utf8::Decode(text);
    if (decoded.kind != utf8::Decoded::Kind::Character || !IsShortestForm(decoded, text)) {
      // Not a character: the bytes up to where one could start again, each as \xHH.
      const std::size_t length = std::max<std::size_t>(1, std::min(decoded.length, text.size()));
      for (const char byte : text.substr(0, length)) out += "\\x" + Hex(static_cast<unsigned char>(byte), 2);
      text.remove_prefix(length);
      continue;
    }
    const char32_t ch = decoded.ch;
    const auto named =
        std::find_if(NamedEscapes.begin(), NamedEscapes.end(),
                     [ch](const std::pair<char, char>& escape) { return escape.first == static_cast<char>(ch); });
    if (ch == '\\') {
      out += "\\\\";
    } else if (ch < 0x80 && named != NamedEscapes.end()) {
      out += std::string("\\") + named->second;
    } else if (ch < 0x80 && IsControl(ch)) {
      out += "\\x" + Hex(ch, 2);
    } else if (IsControl(ch)) {
      out += "\\u" + Hex(ch, 4);  // C1 controls, which terminals act on as they do on ESC sequences
    } else {
      out.append(text.substr(0, decoded.length));
    }
    text.remove_prefix(decoded.length);
  }
  return out;
}

}  // namespace hosts
