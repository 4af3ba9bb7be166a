// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The number a player calls: the turn prompt, the human's reply or the
// computer's pick, and the judgement of the reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/boards.h"
#include "game/rules.h"

// The prompt on row 23: its start, the text before the name and the question after it.
inline constexpr ScreenPosition PromptPosition{5, 23};
inline constexpr std::string_view TurnPrompt = "It's your turn, ";
inline constexpr std::string_view NumberQuestion = ". Which number do you choose? ";
// Where a rejected reply is answered, and with what.
inline constexpr ScreenPosition DummyPosition{60, 24};
inline constexpr std::string_view DummyText = "Dummy!";
// A reply is judged by this many characters; the numbers a player may call are 1 to HighestCall.
inline constexpr std::size_t ReplyLength = 20;

// A reply converted to a number. Result is 0 when the whole reply converted;
// otherwise it is the 1-based position in the reply where conversion stopped.
struct ReplyValue {
  std::int32_t Number = 0;
  int Result = 0;
};

// Leading blanks, an optional sign, then decimal digits or "$" and
// hexadecimal digits running to the end of the reply, in signed 32 bits.
ReplyValue ConvertReply(std::string_view reply);

// The computer's pick at random: a number 1..HighestDealt that nobody has
// called yet. HighestCall is never picked: no board holds it.
std::int32_t PickAtRandom();

// Returns the number player 1..3 calls: 1..27 and not called before in this
// game. Sets CurrentColour and the number's NumberTaken flag.
std::int16_t ReadMove(std::uint8_t Player);
