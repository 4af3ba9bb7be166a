// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "game/move.h"

#include <cstdint>
#include <string>

#include "game/boards.h"
#include "game/lookahead.h"
#include "game/text.h"
#include "game/turn.h"
#include "pc/types.h"
#include "players/names.h"
#include "screen/console.h"
#include "screen/screenutil.h"

namespace {

constexpr unsigned ComputerThinkMs = 500;

// The value of c as a digit of base 10 or 16, or -1.
int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void ShowPrompt(std::uint8_t Player) {
  // The background is already black: the board drawing and the tally leave 3 on 0.
  SetTextColour(pc::Cyan);
  MoveCursor(PromptPosition.Column, PromptPosition.Row);
  ClearToEndOfLine();
  WriteText(TurnPrompt);
  std::string name = PlayerNames[Player];
  TrimRight(name);
  SetColours(CurrentColour, pc::White);
  WriteText(name);
  SetColours(pc::Cyan, pc::Black);
  WriteText(NumberQuestion);
  FlushKeys();  // nothing typed before the prompt counts as a reply
}

// Wipes its own message with as many black blanks, so row 24 is empty again before the next
// prompt.
void RejectReply() {
  MoveCursor(DummyPosition.Column, DummyPosition.Row);
  SetTextColour(pc::Yellow);
  WriteText(DummyText);
  WriteChar(7);
  WriteChar(7);
  MoveCursor(DummyPosition.Column, DummyPosition.Row);
  SetTextColour(pc::Black);
  WriteText(std::string(DummyText.size(), ' '));
}

}  // namespace

// Here, not beside the look-ahead: a program that never looks ahead links
// without it.
ComputerStrategy ChosenComputerStrategy = ComputerStrategy::Random;

std::int32_t PickAtRandom() {
  int number = RandomBelow(HighestDealt + 1);
  while (number == 0 || NumberTaken[number]) number = RandomBelow(HighestDealt + 1);
  return number;
}

ReplyValue ConvertReply(std::string_view reply) {
  // Turns a 0-based index into the 1-based Result: "12x" gives 3, and an empty reply gives 1.
  const auto failAt = [](std::size_t index) { return ReplyValue{0, static_cast<int>(index + 1)}; };
  std::size_t at = 0;
  while (at < reply.size() && reply[at] == ' ') ++at;
  if (at == reply.size()) return failAt(at);

  const bool negative = reply[at] == '-';
  if (reply[at] == '+' || reply[at] == '-') {
    ++at;
    if (at == reply.size()) return failAt(at);
  }

  int base = 10;
  if (reply[at] == '$') {
    base = 16;
    ++at;
    if (at == reply.size()) return failAt(at);
  }

  std::int64_t value = 0;
  for (; at < reply.size(); ++at) {
    const int digit = DigitValue(reply[at], base);
    if (digit < 0) return failAt(at);
    value = value * base + digit;
    // Tested after every digit, so the 64-bit value cannot overflow however long the reply is;
    // 4294967297 stops at its tenth digit.
    if (value > INT32_MAX) return failAt(at);
  }
  if (negative) value = -value;
  return ReplyValue{static_cast<std::int32_t>(value), 0};
}

std::int16_t ReadMove(std::uint8_t Player) {
  CurrentColour = PlayerColours[Player];
  for (;;) {
    ShowPrompt(Player);

    ReplyValue candidate;
    if (ComputerOpponent && Player == 2) {
      Delay(ComputerThinkMs);
      // Result keeps its default 0 here, so a pick is judged by range and NumberTaken alone.
      candidate.Number =
          ChosenComputerStrategy == ComputerStrategy::LookAhead ? PickByLookAhead(Player) : PickAtRandom();
      WriteNumber(candidate.Number, 2);
    } else {
      candidate = ConvertReply(ReadLine(ReplyLength));
    }

    // The range comes first: NumberTaken has only the indices 1..27.
    if (candidate.Result == 0 && candidate.Number >= 1 && candidate.Number <= HighestCall &&
        !NumberTaken[static_cast<std::size_t>(candidate.Number)]) {
      NumberTaken[static_cast<std::size_t>(candidate.Number)] = true;
      return static_cast<std::int16_t>(candidate.Number);
    }
    RejectReply();
  }
}
