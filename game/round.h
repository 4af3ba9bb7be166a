// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// One complete game, from the deal to the winner.
#pragma once

void PlayRound();
