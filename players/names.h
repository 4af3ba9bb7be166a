// The players: their names, how many take turns and whether the computer plays.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

// Three names, each exactly 20 characters, padded with blanks; [0] unused.
extern std::array<std::string, 4> PlayerNames;
extern std::uint8_t PlayerCount;  // 2 or 3 once names are in
extern bool ComputerOpponent;     // player 2 is the computer

inline const std::string BlankName(20, ' ');
// A small face, "Computer", and another small face.
inline const std::string ComputerName = "\001Computer\001";

// Asks for the names in a pop-up; ends the program on Esc or when no name is given.
void EnterNames();
