// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/web/keys.h"

namespace hosts::web {

std::optional<pc::Stroke> StrokeOf(std::string_view code, unsigned modifiers, char32_t typed) {
  if (code.empty()) {
    // Text that came with no key: a phone's keyboard, an input method.
    const std::optional<pc::Key> key = typed != 0 ? keyboard::TextKey(typed, 0) : std::nullopt;
    if (!key) return std::nullopt;
    return pc::Stroke{pc::Stroke::Kind::Text, *key};
  }
  const std::uint16_t usage = keyboard::UsageOfCode(code);
  if (usage == 0) return std::nullopt;
  pc::Stroke stroke = keyboard::Translate(usage, modifiers);
  if (stroke.kind == pc::Stroke::Kind::None) return std::nullopt;
  // The layout decides the character of a key that types one (AltGr
  // arrives as Ctrl with Alt held and types text too).
  if (stroke.kind == pc::Stroke::Kind::Text && typed != 0) {
    const std::optional<pc::Key> key = keyboard::TextKey(typed, stroke.key.scan);
    if (!key) return std::nullopt;
    stroke.key = *key;
  }
  return stroke;
}

int PackStroke(const pc::Stroke& stroke) {
  return static_cast<int>(stroke.kind) << 16 | stroke.key.scan << 8 | stroke.key.ch;
}

pc::Stroke UnpackStroke(int packed) {
  pc::Stroke stroke;
  stroke.kind = static_cast<pc::Stroke::Kind>((packed >> 16) & 0xFF);
  stroke.key = pc::Key{static_cast<std::uint8_t>((packed >> 8) & 0xFF), static_cast<std::uint8_t>(packed & 0xFF)};
  return stroke;
}

}  // namespace hosts::web
