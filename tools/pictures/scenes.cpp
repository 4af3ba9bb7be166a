// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "tools/pictures/scenes.h"

#include <algorithm>
#include <string>

#include "game/boards.h"
#include "game/program.h"
#include "game/turn.h"
#include "hosts/headless/headless.h"
#include "narrator/screen.h"

namespace pictures {

namespace {

// The deal is seeded from the time of day: a fixed power-on time deals the
// same boards every run.
constexpr std::uint64_t StartTimeOfDayMs = 12 * 3600 * 1000;
// In this deal Ann's eleventh call wins the first board of the game; the
// field is shown once both players have won two boards.
constexpr int SweepTurn = 11;
constexpr int BoardsEachInGame = 2;
constexpr int IconBoard = 4;  // Ann's line of three down its left column

pc::MachineConfig Config() {
  pc::MachineConfig config;
  config.timeOfDayStartMs = StartTimeOfDayMs;
  return config;
}

pc::ScreenSnapshot ScreenOf(hosts::HeadlessPc& host) { return host.machine().Snapshot(); }

int BoardsWonBy(std::uint8_t colour) {
  return static_cast<int>(
      std::count_if(Boards.begin() + 1, Boards.end(), [&](const Board& board) { return board.State == colour; }));
}

// Two players at one keyboard, each calling the lowest number nobody has
// called: they type the number, and press Enter when the program waits for
// more; the machine halts at the winner line.
struct Players {
  hosts::HeadlessPc& host;
  Scenes& scenes;
  int turn = 0;
  bool typed = false;  // the number is on the prompt, Enter not yet pressed
  bool sweeping = false;
  bool haveGame = false;

  void Next() {
    const narrator::Stop stop = narrator::StopOf(host.machine().Snapshot());
    if (stop == narrator::Stop::Winner) {
      scenes.winner = ScreenOf(host);
      return;
    }
    if (stop != narrator::Stop::MovePrompt) return;
    if (typed) {
      if (turn == SweepTurn) {
        scenes.sweep.push_back({ScreenOf(host), host.NowMs()});
        sweeping = true;
      }
      host.Type("\r");
      typed = false;
      return;
    }
    if (sweeping) {
      scenes.sweep.push_back({ScreenOf(host), host.NowMs()});
      sweeping = false;
    }
    ++turn;
    if (!haveGame && BoardsWonBy(PlayerColours[1]) >= BoardsEachInGame &&
        BoardsWonBy(PlayerColours[2]) >= BoardsEachInGame) {
      scenes.game = ScreenOf(host);
      haveGame = true;
    }
    int number = 1;
    while (number <= 27 && NumberTaken[static_cast<std::size_t>(number)]) ++number;
    host.Type(std::to_string(number));
    typed = true;
  }
};

}  // namespace

Scenes PlayScenes() {
  Scenes scenes;
  {
    hosts::HeadlessPc host(Config());
    host.Type("Ann");
    host.Run(VelnMain);
    scenes.names = ScreenOf(host);
  }
  hosts::HeadlessPc host(Config());
  host.Type("Ann\rBob\r\r");
  Players players{host, scenes};
  host.WhenScriptUsedUp([&] { players.Next(); });
  host.WhenDelay([&] {
    if (players.sweeping) scenes.sweep.push_back({ScreenOf(host), host.NowMs()});
  });
  host.Run(VelnMain);
  scenes.iconColumn = BoardOrigin[IconBoard].Column;
  scenes.iconRow = BoardOrigin[IconBoard].Row;
  return scenes;
}

}  // namespace pictures
