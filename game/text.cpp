// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "game/text.h"

void TrimRight(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}
