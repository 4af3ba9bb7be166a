// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The playing field after every turn of the page's whole-game test, as the
// game itself holds it, from a headless run with the same keys and the
// same deal: one player, Ann, against the computer; at her first turn 30
// x's erased with Ctrl-A and then 5, at her second x (refused) and then the
// lowest number nobody has called, as at every later turn.
//
//   veln_web_expected_game DEAL  -> JSON on stdout: {"states":[FIELD,..]}
//
// DEAL is the page's first deal, the 108 numbers of boards 1 to 12 in
// reading order, comma-separated. The page's clock starts at 09:00 and the
// deal is seeded from the time of day at the deal, so the run that deals
// the same is found by trying the moments after it. FIELD is
//   {"boards":[["Board 1, open","12, unpainted",..],..],"players":[["Ann","4, 9","2"],..]}
// in the texts of the page's field (hosts/web/field.js).
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/boards.h"
#include "game/program.h"
#include "game/text.h"
#include "game/turn.h"
#include "hosts/headless/headless.h"
#include "narrator/narrator.h"
#include "narrator/screen.h"
#include "players/names.h"

namespace {

constexpr std::uint64_t PageClockStartMs = 9 * 3600 * 1000;
constexpr int LatestDealMs = 120'000;

std::string Name(int player) {
  if (ComputerOpponent && player == 2) return "Computer";
  std::string name = PlayerNames[static_cast<std::size_t>(player)];
  TrimRight(name);
  return name;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string FieldNow() {
  std::string json = R"({"boards":[)";
  for (int n = 1; n <= 12; ++n) {
    const Board& board = Boards[n];
    std::string state = "open";
    for (int p = 1; p <= 3; ++p) {
      if (board.State == PlayerColours[static_cast<std::size_t>(p)]) state = "won by " + Name(p);
    }
    if (board.State == StateFull) state = "full";
    json += (n > 1 ? ",[" : "[") + Quoted("Board " + std::to_string(n) + ", " + state);
    for (int k = 1; k <= 9; ++k) {
      const Cell& cell = board.Cells[k];
      std::string painter = "unpainted";
      for (int p = 1; p <= 3; ++p) {
        if (cell.Fore == PlayerColours[static_cast<std::size_t>(p)]) painter = Name(p);
      }
      json += "," + Quoted(std::to_string(cell.Number) + ", " + painter);
    }
    json += "]";
  }
  json += R"(],"players":[)";
  for (int p = 1; p <= PlayerCount; ++p) {
    std::string won;
    for (int n = 1; n <= 12; ++n) {
      if (Boards[n].State == PlayerColours[static_cast<std::size_t>(p)])
        won += (won.empty() ? "" : ", ") + std::to_string(n);
    }
    json += (p > 1 ? ",[" : "[") + Quoted(Name(p)) + "," + Quoted(won.empty() ? "none" : won) + "," +
            Quoted(std::to_string(BoardsWon[static_cast<std::size_t>(p - 1)])) + "]";
  }
  return json + "]}";
}

std::string DealNow() {
  std::string deal;
  for (int n = 1; n <= 12; ++n) {
    for (int k = 1; k <= 9; ++k) deal += (deal.empty() ? "" : ",") + std::to_string(Boards[n].Cells[k].Number);
  }
  return deal;
}

// Ann at the keyboard, one key a wait, as the page's test types; the
// machine halts at the first deal when dealOnly, else at the winner line.
class Player final : public narrator::Listener {
 public:
  Player(std::uint64_t startMs, bool dealOnly) : host_(Config(startMs)), dealOnly_(dealOnly) {
    host_.Watch(narrator_);
    host_.WhenScriptUsedUp([this] { Next(); });
  }
  void Run() { host_.Run(VelnMain); }
  std::string deal;
  std::vector<std::string> states;

 private:
  static pc::MachineConfig Config(std::uint64_t startMs) {
    pc::MachineConfig config = pc::ShippedConfig();
    config.timeOfDayStartMs = startMs;
    return config;
  }

  // A prompt or the winner line: the field as the game holds it, once a turn.
  void Say(const std::string& line) override {
    if (line.rfind("It's your turn, ", 0) != 0 && line.rfind("The winner is ", 0) != 0) return;
    written_ = true;
    const int taken = static_cast<int>(std::count(NumberTaken.begin(), NumberTaken.end(), true));
    if (taken != taken_ || states.empty()) states.push_back(FieldNow());  // a new turn, not a prompt again
    taken_ = taken;
    if (deal.empty()) deal = DealNow();
  }

  void Next() {
    // The prompt and the winner line flush the keys typed before them.
    if (std::exchange(written_, false)) return;
    if (keys_.empty()) Plan();
    if (keys_.empty()) return;
    host_.Type(keys_.substr(0, 1));
    keys_.erase(0, 1);
  }

  void Plan() {
    switch (narrator::StopOf(host_.machine().Snapshot())) {
      case narrator::Stop::Names: keys_ = "Ann\r\r"; break;
      case narrator::Stop::MovePrompt: {
        if (dealOnly_) return;
        ++turns_;
        if (turns_ == 1) {
          keys_ = std::string(30, 'x') + "\x01" + "5\r";
          break;
        }
        if (turns_ == 2) keys_ = "x\r";
        int number = 1;
        while (NumberTaken[static_cast<std::size_t>(number)]) ++number;
        keys_ += std::to_string(number) + "\r";
        break;
      }
      default: break;  // the winner line: the run is over
    }
  }

  hosts::HeadlessPc host_;
  narrator::Narrator narrator_{*this};
  bool written_ = false;  // a prompt or the winner line was said since the last key wait
  bool dealOnly_;
  std::string keys_;
  int turns_ = 0;
  int taken_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: veln_web_expected_game DEAL\n", stderr);
    return 2;
  }
  const std::string wanted = argv[1];
  for (int ms = 0; ms <= LatestDealMs; ms += 10) {
    Player probe(PageClockStartMs + static_cast<std::uint64_t>(ms), true);
    probe.Run();
    if (probe.deal != wanted) continue;
    Player ann(PageClockStartMs + static_cast<std::uint64_t>(ms), false);
    ann.Run();
    std::string json = R"({"states":[)";
    for (std::size_t i = 0; i < ann.states.size(); ++i) json += (i > 0 ? "," : "") + ann.states[i];
    std::printf("%s]}\n", json.c_str());
    return 0;
  }
  std::fputs("veln_web_expected_game: no moment after 09:00 deals this\n", stderr);
  return 1;
}
