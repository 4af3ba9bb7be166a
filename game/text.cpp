/*
 * Strips trailing blanks in place; an all-blank text becomes empty.
 */
#include "game/text.h"

void TrimRight(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}
