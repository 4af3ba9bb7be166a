// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Name entry, through the program's own entry: the pop-up, the ways the list
// of names ends, and the players the game starts with.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/boards.h"
#include "game/program.h"
#include "hosts/headless/headless.h"
#include "players/names.h"
#include "screen/screenutil.h"

namespace {

// The pop-up's window is columns 13..65, rows 4..11 of the screen; its
// fields start at screen column 19 of rows 7, 8 and 9.
constexpr int FieldColumn = 19;
int FieldRow(int field) { return 6 + field; }
const std::string FirstHeading = " Enter the name of player, ";
const std::string SecondHeading = " Hit enter after last name is entered.";

std::string Padded(const std::string& name) { return (name + BlankName).substr(0, 20); }

bool PopupShown(const hosts::HeadlessPc& host) {
  return host.Text(15, 5, static_cast<int>(FirstHeading.size())) == FirstHeading;
}

// The playing field as drawn before the pop-up opened.
std::uint8_t ImageCharAt(int column, int row) { return BoardScreen[7 + pc::CellOffset(column - 1, row - 1)]; }
std::uint8_t ImageAttrAt(int column, int row) { return BoardScreen[8 + pc::CellOffset(column - 1, row - 1)]; }

// Runs the whole program on host with these keys typed. ComputerOpponent is
// set first, so that a run left over from another test cannot make a fault
// look right.
int RunProgram(hosts::HeadlessPc& host, const std::string& typed) {
  ComputerOpponent = true;
  host.Type(typed);
  return host.Run(VelnMain);
}

TEST(PlayersEntry, PopupAndFirstField) {
  hosts::HeadlessPc host;
  RunProgram(host, "");  // waits in the first field
  EXPECT_EQ(host.Text(15, 5, 27), FirstHeading);
  EXPECT_EQ(host.Text(15, 6, 38), SecondHeading);
  for (int column = 15; column < 15 + 38; ++column) EXPECT_EQ(host.AttrAt(column, 6), 0x4F) << column;
  for (int column = 15; column < 15 + 27; ++column) EXPECT_EQ(host.AttrAt(column, 5), 0x4F) << column;
  EXPECT_EQ(host.Text(FieldColumn, FieldRow(1), 20), BlankName);
  for (int column = FieldColumn; column < FieldColumn + 20; ++column)
    EXPECT_EQ(host.AttrAt(column, FieldRow(1)), 0x71) << column;
  EXPECT_EQ(host.CursorColumn(), FieldColumn);
  EXPECT_EQ(host.CursorRow(), FieldRow(1));

  // The window is cleared in green, and nothing around it is touched.
  for (const auto& [column, row] : std::vector<std::pair<int, int>>{
           {13, 4}, {65, 4}, {14, 5}, {13, 11}, {65, 11}, {FieldColumn, FieldRow(2)}, {40, 9}}) {
    EXPECT_EQ(host.CharAt(column, row), ' ') << column << "," << row;
    EXPECT_EQ(host.AttrAt(column, row), 0x20) << column << "," << row;
  }
  for (const auto& [column, row] : std::vector<std::pair<int, int>>{{12, 4}, {66, 4}, {13, 3}, {65, 12}, {12, 11}}) {
    EXPECT_EQ(host.CharAt(column, row), ImageCharAt(column, row)) << column << "," << row;
    EXPECT_EQ(host.AttrAt(column, row), ImageAttrAt(column, row)) << column << "," << row;
  }
}

TEST(PlayersEntry, ATakenNameIsShownPaddedAndTheNextFieldOpensBelow) {
  hosts::HeadlessPc host;
  RunProgram(host, "Ann\r");
  EXPECT_EQ(host.Text(FieldColumn, FieldRow(1), 21), Padded("Ann") + " ");
  EXPECT_EQ(host.AttrAt(FieldColumn + 19, FieldRow(1)), 0x71);
  EXPECT_EQ(host.AttrAt(FieldColumn + 20, FieldRow(1)), 0x20);
  EXPECT_EQ(host.AttrAt(FieldColumn, FieldRow(2)), 0x71);
  EXPECT_EQ(host.CursorColumn(), FieldColumn);
  EXPECT_EQ(host.CursorRow(), FieldRow(2));
}

// The list ends and the first game starts: the program waits for player 1's
// first move.
struct StartCase {
  const char* name;
  std::string typed;
  std::array<std::string, 3> names;  // as typed; stored padded to 20
  int playerCount;
  bool computer;
  std::size_t beeps = 0;
};

TEST(PlayersEntry, TheListEndsAndTheGameStarts) {
  const StartCase cases[] = {
      {"one name: the computer is player 2", "Ann\r\r", {"Ann", ComputerName, ""}, 2, true},
      {"two names", "Ann\rBob\r\r", {"Ann", "Bob", ""}, 2, false},
      {"three names, and no fourth field", "Ann\rBob\rCy\r", {"Ann", "Bob", "Cy"}, 3, false},
      {"a name of blanks only is a name", "   \r\r", {"", ComputerName, ""}, 2, true},
      {"a name of 20 characters is stored whole; a 21st beeps",
       "ABCDEFGHIJKLMNOPQRSTU\r\r",
       {"ABCDEFGHIJKLMNOPQRST", ComputerName, ""},
       2,
       true,
       1},
  };
  for (const StartCase& c : cases) {
    hosts::HeadlessPc host;
    RunProgram(host, c.typed);
    EXPECT_TRUE(host.Halted()) << c.name;
    EXPECT_EQ(host.Text(5, 23, 16), "It's your turn, ") << c.name;
    EXPECT_FALSE(PopupShown(host)) << c.name;
    EXPECT_EQ(PlayerCount, c.playerCount) << c.name;
    EXPECT_EQ(ComputerOpponent, c.computer) << c.name;
    for (int player = 1; player <= 3; ++player) {
      EXPECT_EQ(PlayerNames[player], Padded(c.names[player - 1])) << c.name << ": player " << player;
      EXPECT_EQ(host.Text(11, 18 + player, 20), Padded(c.names[player - 1])) << c.name << ": names line";
    }
    EXPECT_EQ(host.Tones().size(), c.beeps) << c.name;
  }
}

// The program ends in the pop-up, which stays on the screen; no game is played.
struct LeaveCase {
  const char* name;
  std::string typed;
  std::array<std::string, 2> fields;  // what the first two fields show
  int playerCount;
};

TEST(PlayersEntry, EscOrNoNameEndsTheProgram) {
  const LeaveCase cases[] = {
      {"Enter on the empty first field", "\r", {"", ""}, 0},
      {"Esc on the first field", "Ann\x1b", {"Ann", ""}, 0},
      {"Esc on the second field", "Ann\r\x1b", {"Ann", ""}, 1},
      {"Esc on the second field with a name typed", "Ann\rBo\x1b", {"Ann", "Bo"}, 1},
      {"Esc on the third field", "Ann\rBob\r\x1b", {"Ann", "Bob"}, 2},
  };
  for (const LeaveCase& c : cases) {
    hosts::HeadlessPc host;
    EXPECT_EQ(RunProgram(host, c.typed), 0) << c.name;
    EXPECT_TRUE(host.Ended()) << c.name;
    EXPECT_TRUE(PopupShown(host)) << c.name;
    EXPECT_EQ(host.Text(FieldColumn, FieldRow(1), 20), Padded(c.fields[0])) << c.name;
    EXPECT_EQ(host.Text(FieldColumn, FieldRow(2), 20), Padded(c.fields[1])) << c.name;
    EXPECT_EQ(PlayerCount, c.playerCount) << c.name;
    EXPECT_EQ(host.Row(23).find("It's your turn"), std::string::npos) << c.name << ": a game was played";
  }
}

TEST(PlayersEntry, CtrlCInANameFieldEndsTheProgramOverThePopup) {
  hosts::HeadlessPc host;
  EXPECT_EQ(RunProgram(host, "Ann\rBo\x03"), 0);
  EXPECT_TRUE(host.Ended());
  const std::string message = "Program terminated by user";
  EXPECT_EQ(host.Row(25), message + std::string(80 - message.size(), ' '));
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(host.AttrAt(column, 25), 0x07) << column;
  EXPECT_TRUE(PopupShown(host));
  EXPECT_EQ(host.Text(FieldColumn, FieldRow(2), 2), "Bo");
  EXPECT_EQ(host.AttrAt(FieldColumn, FieldRow(2)), 0x71);
}

TEST(PlayersEntry, EveryPrintableCharacterCanBeTyped) {
  for (int first = 32; first <= 126; first += 20) {
    std::string name;
    for (int code = first; code < first + 20 && code <= 126; ++code) name.push_back(static_cast<char>(code));
    hosts::HeadlessPc host;
    RunProgram(host, name + "\r\r");
    EXPECT_EQ(PlayerNames[1], Padded(name));
    EXPECT_TRUE(host.Tones().empty()) << name;
  }
}

// One player against the computer, from the first key to the last: the
// player calls the lowest free number each turn, the computer its own.
TEST(PlayersEntry, OnePlayerPlaysAWholeGameAgainstTheComputer) {
  hosts::HeadlessPc host;
  bool announced = false;
  std::string computerOnNamesLine;
  int redCells = 0;
  host.WhenScriptUsedUp([&] {
    // Later than the keyboard flush each prompt begins with.
    const double soon = host.NowMs() + 10;
    if (host.Text(15, 23, 14) == "The winner is ") {
      if (announced) return;
      announced = true;
      computerOnNamesLine = host.Text(11, 20, 20);
      for (int row = 1; row <= 18; ++row)
        for (int column = 1; column <= 80; ++column) redCells += host.AttrAt(column, row) == 0x74;
      host.TypeAt(soon, " ").TypeAt(soon + 10, "n");
      return;
    }
    for (int number = 1; number <= 27; ++number) {
      if (!NumberTaken[number]) {
        host.TypeAt(soon, std::to_string(number) + "\r");
        return;
      }
    }
  });
  EXPECT_EQ(RunProgram(host, "Ann\r\r"), 0);
  EXPECT_TRUE(host.Ended());
  EXPECT_TRUE(announced);
  EXPECT_EQ(computerOnNamesLine, Padded(ComputerName));
  EXPECT_GT(redCells, 0) << "the computer painted no cell";
}

}  // namespace
