// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include <string>
#include <string_view>

#include "editor/editor.h"
#include "pc/keys.h"
#include "screen/console.h"

namespace {

// Key codes as GetKey gives them: the control characters of the editing
// keys, and the cursor-pad keys as scan code plus 128.
constexpr std::uint8_t CtrlA = 1;
constexpr std::uint8_t CtrlD = 4;
constexpr std::uint8_t CtrlF = 6;
constexpr std::uint8_t CtrlG = 7;
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t CtrlS = 19;
constexpr std::uint8_t CtrlY = 25;
constexpr std::uint8_t Home = 128 + pc::scan::Home;
constexpr std::uint8_t Left = 128 + pc::scan::Left;
constexpr std::uint8_t Right = 128 + pc::scan::Right;
constexpr std::uint8_t End = 128 + pc::scan::End;
constexpr std::uint8_t Del = 128 + pc::scan::Delete;

constexpr unsigned BeepHz = 220;
constexpr unsigned BeepMs = 200;

void Beep() {
  SoundOn(BeepHz);
  Delay(BeepMs);
  SoundOff();
}

bool IsPrintable(std::uint8_t code) { return code >= 32 && code <= 126; }

// Only the letters change.
std::uint8_t UpperCase(std::uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<std::uint8_t>(code - 'a' + 'A') : code;
}

void WriteBlanks(int count) { WriteText(std::string(static_cast<std::size_t>(count), ' ')); }

}  // namespace

// The sets come by value: the call edits with its own copies.
void EditField(std::string& Text, std::uint8_t MaxLength, std::uint8_t Column, std::uint8_t Row, CodeSet Accepted,
               CodeSet Terminators, std::uint8_t Foreground, std::uint8_t Background, std::uint8_t& LastKey) {
  bool FirstKey = true;
  // Through the console, so the pair SetColours remembered is left alone.
  SetTextColour(Foreground);
  SetBackground(Background);
  MoveCursor(Column, Row);
  WriteText(Text);
  std::uint8_t CursorPos = 0;

  std::uint8_t key = 0;
  for (;;) {
    MoveCursor(Column + CursorPos, Row);
    key = GetKey();

    // The first rule that applies.
    if (Terminators.test(UpperCase(key))) {
      // Changes nothing; editing ends below.
    } else if (IsPrintable(key) && CursorPos < MaxLength && Accepted.test(key)) {
      // The first key typed replaces the old text; later ones insert.
      if (FirstKey) {
        WriteBlanks(MaxLength);
        Text.erase(0, MaxLength);
        MoveCursor(Column + CursorPos, Row);
      }
      if (Text.size() == MaxLength) Text.pop_back();
      ++CursorPos;
      Text.insert(CursorPos - 1, 1, static_cast<char>(key));
      WriteText(std::string_view(Text).substr(CursorPos - 1, MaxLength));
    } else if (IsPrintable(key)) {
      Beep();
    } else {
      switch (key) {
        case CtrlS:
        case Left:
          if (CursorPos > 0) --CursorPos;
          break;
        case CtrlD:
        case Right:
          if (CursorPos < Text.size()) ++CursorPos;
          break;
        case CtrlA:
        case Home: CursorPos = 0; break;
        case CtrlF:
        case End: CursorPos = static_cast<std::uint8_t>(Text.size()); break;
        case CtrlG:
        case Del:
          if (CursorPos < Text.size()) {
            Text.erase(CursorPos, 1);
            WriteText(std::string_view(Text).substr(CursorPos));
            WriteBlanks(1);
          }
          break;
        case Backspace:
          if (CursorPos > 0) {
            Text.erase(CursorPos - 1, 1);
            WriteChar(Backspace);  // one column left, erasing nothing
            --CursorPos;
            WriteText(std::string_view(Text).substr(CursorPos));
            WriteBlanks(1);
          }
          break;
        case CtrlY:
          Text.erase(CursorPos);
          WriteBlanks(MaxLength - CursorPos);
          break;
        default:  // every other key is ignored, without a sound
          break;
      }
    }

    FirstKey = false;
    if (Terminators.test(UpperCase(key))) break;
  }

  // Blanks the field behind the text; the cursor ends just behind the field.
  CursorPos = static_cast<std::uint8_t>(Text.size());
  MoveCursor(Column + CursorPos, Row);
  WriteBlanks(MaxLength - CursorPos);
  LastKey = UpperCase(key);
}
