// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A reply far longer than the move prompt's row, typed in a whole game: its
// echo stops above the last row, so the line end after it never scrolls
// the playing field, and the reply is judged by its first characters as
// any other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/program.h"
#include "hosts/headless/headless.h"

namespace {

std::vector<std::string> Rows(const hosts::HeadlessPc& host, int first, int last) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row) rows.push_back(host.Row(row));
  return rows;
}

TEST(GameLongReply, TheEchoNeverScrollsTheField) {
  const struct {
    const char* what;
    std::string reply;
    bool accepted;
  } cases[] = {
      {"a long number", std::string(200, '9'), false},
      {"a number, then a long tail", "7" + std::string(150, 'x'), false},
      {"a long reply erased with Esc, then a number",
       std::string(200, '9') + "\x1b"
                               "7",
       true},
  };
  for (const auto& c : cases) {
    hosts::HeadlessPc host;
    host.Type("Ann\r\r");
    int prompts = 0;
    std::vector<std::string> fieldAtFirstPrompt;
    std::vector<std::string> fieldAfterReply;
    std::string lastRowAtFirstPrompt;
    std::string lastRowAfterReply;
    host.WhenScriptUsedUp([&] {
      if (host.Text(5, 23, 20) != "It's your turn, Ann.") return;  // the end of the test: the machine halts
      ++prompts;
      if (prompts == 1) {
        fieldAtFirstPrompt = Rows(host, 1, 2);
        lastRowAtFirstPrompt = host.Row(25);
        host.Type(c.reply + "\r");
      } else if (prompts == 2) {
        // Again after "Dummy!", or after the computer's move.
        fieldAfterReply = Rows(host, 1, 2);
        lastRowAfterReply = host.Row(25);
        if (!c.accepted) host.Type("7\r");
      }
    });
    host.Run(VelnMain);
    ASSERT_GE(prompts, 2) << c.what;
    EXPECT_EQ(fieldAfterReply, fieldAtFirstPrompt)
        << c.what << ": the title and the board numbers stay on rows 1 and 2";
    EXPECT_EQ(lastRowAfterReply, lastRowAtFirstPrompt) << c.what << ": nothing echoed on the last row";
    EXPECT_EQ(host.Bells(), c.accepted ? 0u : 2u) << c.what << ": \"Dummy!\" rings twice";
  }
}

}  // namespace
