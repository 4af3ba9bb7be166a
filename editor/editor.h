// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The field editor: one line of text edited in a fixed field, over a key
// reader that gives every key as one code and ends the program on Ctrl-C.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

// A set of character or key codes, one bit for each of the 256 codes.
using CodeSet = std::bitset<256>;

// Edits Text in the field of MaxLength columns at Column, Row of the window
// in force, in Foreground on Background, until a key whose upper-cased code
// is in Terminators; that key, upper-cased, comes back in LastKey. Only the
// printable codes in Accepted can be typed. Text must fit the field.
void EditField(std::string& Text, std::uint8_t MaxLength, std::uint8_t Column, std::uint8_t Row, CodeSet Accepted,
               CodeSet Terminators, std::uint8_t Foreground, std::uint8_t Background, std::uint8_t& LastKey);

// Waits for a key and returns its character code, or for a key without one
// its scan code plus 128 (a scan code of 128 or more as it is). Ctrl-C does
// not return: it ends the program with "Program terminated by user".
std::uint8_t GetKey();
