// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The game's screen as the narrator reads it: where the game writes what
// (taken from the game's own definitions, so nothing is written twice),
// and the characters found there, as stored and as UTF-8 text. The
// narrator's own: its users see no header of the game.
#pragma once

#include <string>
#include <string_view>

#include "game/move.h"
#include "game/playagain.h"
#include "game/turn.h"
#include "game/winner.h"
#include "pc/snapshot.h"
#include "players/names.h"

namespace narrator {

// A screen position as the game addresses it: 1-based column and row.
struct Place {
  int column = 1;
  int row = 1;
};

// A text the game writes at a fixed place.
struct Mark {
  Place at;
  std::string_view text;
};

constexpr Place PlaceOf(ScreenPosition position) { return {position.Column, position.Row}; }
// The name pop-up's positions count from its top left corner.
constexpr Place InNamePopup(int column, int row) { return {NamePopup.Left + column - 1, NamePopup.Top + row - 1}; }

inline constexpr Mark NameHeadingMark{InNamePopup(NameTextColumn, NameHeadingRow), NameHeading};
inline constexpr Mark NameHintMark{InNamePopup(NameTextColumn, NameHeadingRow + 1), NameHint};
inline constexpr Place FirstNameField = InNamePopup(NameFieldColumn, FirstNameFieldRow);
inline constexpr Mark TurnPromptMark{PlaceOf(PromptPosition), TurnPrompt};
inline constexpr Mark DummyMark{PlaceOf(DummyPosition), DummyText};
inline constexpr Mark WinnerMark{PlaceOf(WinnerPosition), WinnerText};
inline constexpr Mark PlayAgainMark{{PlayAgainTopLeft.Column + PlayAgainColumn - 1, PlayAgainTopLeft.Row},
                                    PlayAgainQuestion};
inline constexpr int Players = static_cast<int>(WinnerRows.size());  // one row each

// The characters as stored (code page 437) from 1-based column first to
// last on 1-based row; NUL reads as a blank.
std::string Raw(const pc::ScreenSnapshot& screen, int row, int first, int last = pc::ScreenColumns);
bool Shows(const pc::ScreenSnapshot& screen, const Mark& mark);
// The same as UTF-8, without blanks at either end.
std::string TextFrom(const pc::ScreenSnapshot& screen, int row, int first, int last = pc::ScreenColumns);

std::string Utf8(std::string_view cp437);
std::string TrimmedRight(std::string text);
std::string Trimmed(std::string text);
// A name as stored, as spoken: the computer without its faces.
std::string Spoken(std::string_view shownName);
// The computer's name as spoken.
std::string SpokenComputer();

}  // namespace narrator
