// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A move reply, as any bytes, through the conversion and through the whole
// judgement at the turn prompt. The first four bytes pick the numbers
// called already; the rest is the typed line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/boards.h"
#include "game/move.h"
#include "hosts/headless/headless.h"
#include "hosts/keyboard/keytable.h"
#include "pc/keys.h"
#include "players/names.h"
#include "screen/console.h"

namespace {

std::uint32_t CalledBefore = 0;
int Accepted = 0;

void AskForAMove() {
  InitConsole();
  for (int number = 1; number <= 27; ++number) NumberTaken[number] = ((CalledBefore >> number) & 1) != 0;
  PlayerNames[1] = BlankName;
  ComputerOpponent = false;
  Accepted = ReadMove(1);
}

// The conversion by its definition: blanks, a sign, then decimal digits or
// "$" and hex digits to the very end, whose value fits in signed 32 bits
// before the sign is applied.
bool ConvertsCleanly(const std::string& reply, std::int64_t& value) {
  std::size_t at = reply.find_first_not_of(' ');
  if (at == std::string::npos) return false;
  bool negative = false;
  if (reply[at] == '+' || reply[at] == '-') negative = reply[at++] == '-';
  int base = 10;
  if (at < reply.size() && reply[at] == '$') {
    base = 16;
    ++at;
  }
  if (at == reply.size()) return false;
  value = 0;
  for (; at < reply.size(); ++at) {
    const char c = reply[at];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    value = value * base + digit;
    if (value > INT32_MAX) return false;
  }
  if (negative) value = -value;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::string reply(reinterpret_cast<const char*>(data + 4), size - 4);

  const ReplyValue converted = ConvertReply(reply);
  if (converted.Result < 0 || static_cast<std::size_t>(converted.Result) > reply.size() + 1) std::abort();
  std::int64_t expected = 0;
  const bool clean = ConvertsCleanly(reply, expected);
  if ((converted.Result == 0) != clean) std::abort();
  if (clean && converted.Number != expected) std::abort();

  // Typed at the prompt: Enter is the only way the line ends.
  CalledBefore = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                 static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
  hosts::HeadlessPc host;
  for (const char c : reply)
    if (c != '\r') host.Press(hosts::keyboard::KeyOf(static_cast<std::uint8_t>(c)));
  host.Type("\r");
  Accepted = 0;
  host.Run(AskForAMove);
  if (host.Halted()) return 0;  // rejected: the prompt asks again
  if (Accepted < 1 || Accepted > 27 || ((CalledBefore >> Accepted) & 1) != 0) std::abort();
  if (!NumberTaken[Accepted]) std::abort();
  return 0;
}
