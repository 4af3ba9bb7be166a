// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The program's entry: start-up, name entry, then games until the players stop.
#pragma once

void VelnMain();
void StartUp();
