// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The stronger computer player: it picks its number by looking ahead over
// the calls to come, with alpha-beta search on a node budget and a value of
// every open board's lines.
#pragma once

#include <cstdint>

// How the computer picks its number: at random among the numbers nobody
// has called (the default), or by looking ahead.
enum class ComputerStrategy : std::uint8_t { Random, LookAhead };
extern ComputerStrategy ChosenComputerStrategy;

// The number player 1 or 2 calls in a game of two, judged on Boards and
// NumberTaken: a number 1..27 that nobody has called, 27 only when it is
// the last. Numbers that look alike are put in order with RandomBelow, so
// the same random state picks the same number. Some number must be free.
std::int32_t PickByLookAhead(std::uint8_t Player);
