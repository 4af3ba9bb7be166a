// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "narrator/places.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "hosts/text/codepage437.h"
#include "hosts/text/utf8.h"
#include "narrator/screen.h"

namespace narrator {

// Screen text enters through Raw as code page 437 bytes, one per column, and the marks are matched
// in that form. Conversion to UTF-8 comes last, because one character may then take several bytes
// and offsets no longer equal columns.
std::string Utf8(std::string_view cp437) {
  std::string text;
  for (const char c : cp437) hosts::utf8::Append(text, hosts::UnicodeOfCp437(static_cast<std::uint8_t>(c)));
  return text;
}

std::string TrimmedRight(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

std::string Trimmed(std::string text) {
  text = TrimmedRight(std::move(text));
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

std::string SpokenComputer() {
  std::string name = ComputerName;
  std::erase(name, '\x01');  // the faces around it
  return name;
}

// The name is compared as stored, before conversion, since ComputerName holds raw code page bytes.
std::string Spoken(std::string_view shownName) {
  const std::string name = TrimmedRight(std::string(shownName));
  return name == ComputerName ? SpokenComputer() : Trimmed(Utf8(name));
}

// Columns are clipped to the screen, so the result can be shorter than asked: first 0 and last 3
// give columns 1 to 3. A row off the screen gives an empty string.
std::string Raw(const pc::ScreenSnapshot& screen, int row, int first, int last) {
  std::string text;
  if (row < 1 || row > pc::ScreenRows) return text;
  for (int column = std::max(first, 1); column <= std::min(last, pc::ScreenColumns); ++column) {
    const std::uint8_t code = screen.CharAt(column - 1, row - 1);
    text += static_cast<char>(code == 0 ? ' ' : code);
  }
  return text;
}

bool Shows(const pc::ScreenSnapshot& screen, const Mark& mark) {
  // last is inclusive, hence the - 1: six characters from column 10 end at column 15.
  return Raw(screen, mark.at.row, mark.at.column, mark.at.column + static_cast<int>(mark.text.size()) - 1) == mark.text;
}

std::string TextFrom(const pc::ScreenSnapshot& screen, int row, int first, int last) {
  return Trimmed(Utf8(Raw(screen, row, first, last)));
}

std::string RowText(const pc::ScreenSnapshot& screen, int row) { return TrimmedRight(Utf8(Raw(screen, row + 1, 1))); }

// Several marks can match at once and the first one tested wins, so the order of these tests sets
// their priority.
Stop StopOf(const pc::ScreenSnapshot& screen) {
  if (Shows(screen, NameHeadingMark)) return Stop::Names;
  if (Shows(screen, PlayAgainMark)) return Stop::PlayAgain;
  if (Shows(screen, WinnerMark)) return Stop::Winner;
  if (Shows(screen, TurnPromptMark)) return Stop::MovePrompt;
  return Stop::Elsewhere;
}

}  // namespace narrator
