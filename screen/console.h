// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The text console: window, cursor, colours, output, line and key input,
// delays, the speaker, the clock, the heap and the end of the program, on
// the screen and keyboard of the virtual PC.
//
// Positions are 1-based columns and rows within the window in force.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/types.h"

// Sets the console up on the running machine: the full-screen window, light
// grey on black, break checking on, no key held back.
void InitConsole();

// Ignored unless 1 <= x1 <= x2 <= 80 and 1 <= y1 <= y2 <= 25; the cursor
// goes to 1, 1 of the new window.
void SetWindow(int x1, int y1, int x2, int y2);
void MoveCursor(int column, int row);  // ignored outside the window
int CursorColumn();
int CursorRow();
void ClearWindow();       // blanks in the colours in force; cursor to 1, 1
void ClearToEndOfLine();  // from the cursor to the window's right edge
void DeleteLine();        // lines below move up; the last line is blank

void SetTextColour(int colour);  // above 15: the low four bits, blinking
void SetBackground(int colour);  // the low three bits
void LowIntensity();             // clears the foreground's intensity bit
std::uint8_t TextAttribute();    // the attribute written cells get

// Output at the cursor. Codes 7 (bell), 8 (left), 10 (down) and 13 (to
// column 1) act; every other code shows its glyph.
void WriteText(std::string_view text);
void WriteChar(std::uint8_t code);
void WriteNumber(long value, int width = 0);  // decimal, right-aligned in width
void WriteLineEnd();

// The keys of line input besides the characters it takes, and the
// characters a line holds at most.
inline constexpr std::uint8_t LineEndKey = 13;
inline constexpr std::array<std::uint8_t, 2> EraseLastKeys = {8, 19};  // Backspace, Ctrl-S
inline constexpr std::array<std::uint8_t, 2> EraseLineKeys = {27, 1};  // Esc, Ctrl-A
inline constexpr std::size_t LineCapacity = 126;
// Reads a line with echo and editing; returns its first maxLength characters.
// Characters past LineCapacity, or whose echo would reach the window's last
// row (where the line end would scroll the window), are refused.
std::string ReadLine(std::size_t maxLength);
bool KeyAvailable();
// Waits for a key, no echo. A key without a character gives 0, and the next
// read gives its scan code.
std::uint8_t ReadKey();

void Delay(unsigned ms);  // keys typed meanwhile stay queued
void SoundOn(unsigned hz);
void SoundOff();

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};
TimeOfDay GetTimeOfDay();

// The heap: a block allocated right after a mark starts at the mark, and
// releasing to a mark frees everything after it. A block that does not fit
// ends the program with run-time error 203.
std::uint8_t* MarkHeap();
std::uint8_t* AllocateHeap(std::size_t bytes);
void ReleaseHeap(std::uint8_t* mark);

// Break checking: a Ctrl-Break acts at the next key read or output.
void SetBreakChecking(bool on);

// The end of the program and its exit-handler slot.
[[noreturn]] void EndProgram(int code);
pc::ExitProc& ExitHandler();
int ExitCode();
void ClearErrorPlace();
