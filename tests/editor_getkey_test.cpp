// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Key reading: every key as one code, and Ctrl-C as the end of the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "hosts/headless/headless.h"
#include "hosts/keyboard/keytable.h"
#include "pc/keys.h"
#include "screen/console.h"
#include "support.h"

using testing_support::RunOn;

namespace {

// Reads keys until the script is used up.
std::vector<int> CodesRead(hosts::HeadlessPc& host) {
  std::vector<int> codes;
  RunOn(host, [&] {
    for (;;) codes.push_back(GetKey());
  });
  return codes;
}

struct FoldCase {
  const char* name;
  pc::Key key;
  // A scan code below 128 has 128 added, so Right, 77, becomes 205. Higher scan codes and plain
  // characters come through unchanged.
  int code;
};

TEST(EditorGetKey, FoldsEveryKeyIntoOneCode) {
  const FoldCase cases[] = {
      {"Right", pc::ExtendedKey(pc::scan::Right), 205},
      {"Left", pc::ExtendedKey(pc::scan::Left), 203},
      {"Home", pc::ExtendedKey(pc::scan::Home), 199},
      {"End", pc::ExtendedKey(pc::scan::End), 207},
      {"Del", pc::ExtendedKey(pc::scan::Delete), 211},
      {"Up", pc::ExtendedKey(pc::scan::Up), 200},
      {"F1", pc::ExtendedKey(pc::scan::F1), 187},
      {"Esc", hosts::keyboard::KeyOf(27), 27},
      {"Enter", hosts::keyboard::KeyOf(13), 13},
      {"Backspace", hosts::keyboard::KeyOf(8), 8},
      {"a letter", hosts::keyboard::KeyOf('a'), 'a'},
      {"a scan code of 128 or more is not folded again", pc::ExtendedKey(pc::scan::F11), pc::scan::F11},
      {"a character above 127 from Alt and the keypad", pc::Key{0, 200}, 200},
      {"Ctrl-2, a 0 with scan code 3, is no Ctrl-C", pc::ExtendedKey(3), 131},
  };
  for (const FoldCase& c : cases) {
    hosts::HeadlessPc host;
    host.Press(c.key).Type("z");
    // The key after shows that an extended key is read whole.
    EXPECT_EQ(CodesRead(host), (std::vector<int>{c.code, 'z'})) << c.name;
  }
}

TEST(EditorGetKey, CtrlCEndsTheProgramWithAMessageOnTheLastRow) {
  hosts::HeadlessPc host;
  host.Type("a").Press(hosts::keyboard::KeyOf(3)).Type("b");
  std::vector<int> codes;
  const int exitCode = RunOn(host, [&] {
    SetTextColour(14);
    SetBackground(1);
    for (int row = 1; row <= 25; ++row) {
      MoveCursor(1, row);
      WriteText(std::string(row == 25 ? 79 : 80, '#'));  // no scroll at the last cell
    }
    // A pop-up's window and colours are in force.
    SetWindow(20, 5, 40, 10);
    SetTextColour(31);
    SetBackground(4);
    for (;;) codes.push_back(GetKey());
  });

  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(host.Ended());
  EXPECT_EQ(codes, std::vector<int>{'a'}) << "Ctrl-C returns nothing and nothing is read after it";
  const std::string message = "Program terminated by user";
  EXPECT_EQ(host.Row(25), message + std::string(80 - message.size(), ' '));
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(host.AttrAt(column, 25), 0x07) << "column " << column << ": light grey on black";
  EXPECT_EQ(host.Row(24), std::string(80, '#')) << "the rest of the screen stays";
  EXPECT_EQ(host.AttrAt(20, 5), 0x1E);
}

}  // namespace
