// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/window/keyinput.h"

#include "hosts/keyboard/keytable.h"
#include "hosts/text/utf8.h"

namespace hosts::window {

// A text stroke is only remembered here and queued later by Text; a Key or Break stroke is queued
// at once. A key that translates to nothing returns early and leaves the awaited text and the drop
// flag as they were.
void KeyInput::KeyDown(std::uint16_t usage, unsigned modifiers, bool repeat, std::uint64_t nowNs) {
  if (repeat) {  // the PC keyboard repeats by itself
    // The desktop sends text with its own repeats too; it is dropped, or the letter would be typed
    // once by typematic_ and once more by the desktop.
    dropText_ = true;
    return;
  }
  const pc::Stroke stroke = keyboard::Translate(usage, modifiers);
  switch (stroke.kind) {
    case pc::Stroke::Kind::None: return;
    case pc::Stroke::Kind::Text:
      textUsage_ = usage;
      textScan_ = stroke.key.scan;
      dropText_ = false;
      return;
    case pc::Stroke::Kind::Key:
      strokes_.push_back(stroke);
      typematic_.Press(usage, stroke, nowNs);
      break;
    case pc::Stroke::Kind::Break:
      strokes_.push_back(stroke);
      typematic_.Stop();
      break;
  }
  textUsage_ = 0;
  dropText_ = true;
}

void KeyInput::KeyUp(std::uint16_t usage) {
  typematic_.Release(usage);
  if (usage == textUsage_) textUsage_ = 0;
  // A key that brought no text must not leave the flag set, or it would swallow the next text that
  // comes without a key-down.
  dropText_ = false;
}

void KeyInput::Text(std::string_view text, std::uint64_t nowNs) {
  if (dropText_) {
    dropText_ = false;
    return;
  }
  for (const char32_t ch : utf8::Characters(text)) {
    const std::optional<pc::Key> key = keyboard::TextKey(ch, textUsage_ != 0 ? textScan_ : 0);
    if (key) {
      const pc::Stroke typed{pc::Stroke::Kind::Text, *key};
      strokes_.push_back(typed);
      // A text key starts repeating only here, since its character is unknown at key-down.
      if (textUsage_ != 0) typematic_.Press(textUsage_, typed, nowNs);
    }
    textUsage_ = 0;  // further characters of the same event came with no key
  }
}

void KeyInput::FocusLost() {
  typematic_.Stop();
  textUsage_ = 0;
  dropText_ = false;
}

void KeyInput::Repeat(std::uint64_t nowNs) {
  for (int n = typematic_.Due(nowNs); n > 0; --n) strokes_.push_back(typematic_.stroke());
}

std::vector<pc::Stroke> KeyInput::Take() {
  std::vector<pc::Stroke> out;
  // The swap empties strokes_, so no stroke is handed out twice.
  out.swap(strokes_);
  return out;
}

}  // namespace hosts::window
