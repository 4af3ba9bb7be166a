// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "players/names.h"

#include "editor/editor.h"
#include "pc/types.h"
#include "screen/console.h"
#include "screen/popup.h"
#include "screen/screenutil.h"

// Fills the player table from a pop-up with up to three name fields. Each name is typed into a
// shared buffer, padded to fixed width and stored from index 1, with the count rising as it goes.
// The count and the computer flag are settled only after the pop-up closes, so read them once
// entry has returned.
std::array<std::string, 4> PlayerNames = {"", BlankName, BlankName, BlankName};
std::uint8_t PlayerCount = 0;
bool ComputerOpponent = false;

namespace {

constexpr std::uint8_t Enter = 13;
constexpr std::uint8_t Esc = 27;
constexpr std::uint8_t FieldColumn = NameFieldColumn;
constexpr std::uint8_t FieldFore = pc::Blue;
constexpr std::uint8_t FieldBack = pc::White;

// Both ends are included; the int counter lets a last of 255 end the loop, where an 8-bit one
// would wrap to 0.
CodeSet CodesFrom(std::uint8_t first, std::uint8_t last) {
  CodeSet codes;
  for (int code = first; code <= last; ++code) codes.set(static_cast<std::size_t>(code));
  return codes;
}

// What may be typed into a name, and the keys that end one.
const CodeSet NameChars = CodesFrom(32, 127);
const CodeSet NameEndKeys = CodesFrom(Enter, Enter) | CodesFrom(Esc, Esc);

std::string NameBuffer;
PopupSave NameEntrySave;

// The text padded with blanks, or cut, to exactly 20 characters.
std::string AsName(const std::string& text) { return (text + BlankName).substr(0, NameLength); }

}  // namespace

void EnterNames() {
  PlayerCount = 0;
  OpenPopup(NamePopup.Left, NamePopup.Top, NamePopup.Right, NamePopup.Bottom, NameEntrySave);
  SetColours(pc::Black, pc::Green);
  ClearWindow();

  MoveCursor(NameTextColumn, NameHeadingRow);
  SetColours(pc::White, pc::Red);
  WriteText(NameHeading);
  WriteLineEnd();
  MoveCursor(NameTextColumn, CursorRow());
  WriteText(NameHint);
  WriteLineEnd();

  for (int field = 1; field <= 3; ++field) {
    // The row comes from the cursor, so the line end written after each accepted name is what
    // moves the next field down.
    const auto row = static_cast<std::uint8_t>(CursorRow());
    SetColours(FieldFore, FieldBack);
    MoveCursor(FieldColumn, row);
    WriteText(BlankName);
    MoveCursor(FieldColumn, row);
    NameBuffer.clear();
    std::uint8_t endKey = 0;
    EditField(NameBuffer, NameLength, FieldColumn, row, NameChars, NameEndKeys, FieldFore, FieldBack, endKey);

    const bool lastField = endKey == Esc || NameBuffer.empty();
    if (!lastField) {
      ++PlayerCount;
      PlayerNames[field] = AsName(NameBuffer);
      MoveCursor(FieldColumn, row);
      WriteText(PlayerNames[field]);
      WriteLineEnd();
    }
    // Leaving here, the pop-up stays on the screen.
    if (endKey == Esc) EndProgram(0);
    // Reached with a zero count only when the first field was left empty.
    if (PlayerCount == 0) EndProgram(0);
    if (lastField) break;
  }

  ClosePopup(NameEntrySave);
  // One name, then an empty second field, gives count 1: the computer takes slot 2 and the count
  // becomes 2.
  if (PlayerCount == 1) {
    PlayerNames[2] = AsName(ComputerName);
    ComputerOpponent = true;
    PlayerCount = 2;
  } else {
    ComputerOpponent = false;
  }
}
