// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The players: their names, how many take turns and whether the computer plays.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

// Three names, each exactly 20 characters, padded with blanks; [0] unused.
extern std::array<std::string, 4> PlayerNames;
extern std::uint8_t PlayerCount;  // 2 or 3 once names are in
extern bool ComputerOpponent;     // player 2 is the computer

inline constexpr std::uint8_t NameLength = 20;
inline const std::string BlankName(NameLength, ' ');
// A small face, "Computer", and another small face.
inline const std::string ComputerName = "\001Computer\001";

// The name pop-up, by its corners on the screen, in window positions from
// there: the heading on row 2 at column 3, the hint below it, and then one
// field per player, each a row, at column 7.
struct NamePopupPlace {
  int Left, Top, Right, Bottom;
};
inline constexpr NamePopupPlace NamePopup{13, 4, 65, 11};
inline constexpr int NameTextColumn = 3;
inline constexpr int NameHeadingRow = 2;
inline constexpr std::string_view NameHeading = " Enter the name of player, ";
inline constexpr std::string_view NameHint = " Hit enter after last name is entered.";
inline constexpr int NameFieldColumn = 7;
inline constexpr int FirstNameFieldRow = NameHeadingRow + 2;

// Asks for the names in a pop-up; ends the program on Esc or when no name is given.
void EnterNames();
