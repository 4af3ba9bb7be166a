// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Small operations on texts.
#pragma once

#include <string>

// Drops the blanks (code 32) at the end of text; other white space stays.
void TrimRight(std::string& text);
