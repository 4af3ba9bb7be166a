// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/sizenotice.h"

#include <sstream>

#include "pc/types.h"

namespace hosts::terminal {

// Tells whether a terminal can hold the whole PC screen, and words a notice cut to the size that
// was found. SizeNotice fills lines word by word, splits words wider than the terminal and drops
// the lines that exceed its height.
bool Fits(TerminalSize size) { return size.columns >= pc::ScreenColumns && size.rows >= pc::ScreenRows; }

std::vector<std::string> SizeNotice(const std::string& title, TerminalSize found) {
  const std::string text = title + " needs a terminal of at least " + std::to_string(pc::ScreenColumns) + "x" +
                           std::to_string(pc::ScreenRows) + "; this one is " + std::to_string(found.columns) + "x" +
                           std::to_string(found.rows) + ". Please make it larger.";
  // At least 1, because a width of 0 would cut nothing off a word and the loop below would never
  // end.
  const std::size_t width = found.columns > 0 ? static_cast<std::size_t>(found.columns) : 1;
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    // The extra 1 is the joining space.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    while (word.size() > width) {  // a word wider than the terminal is cut
      if (!line.empty()) lines.push_back(line);
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  // A row count of zero or less leaves the notice at full length.
  if (found.rows > 0 && lines.size() > static_cast<std::size_t>(found.rows)) lines.resize(found.rows);
  return lines;
}

}  // namespace hosts::terminal
