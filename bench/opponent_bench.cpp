// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The computer players played against each other over many deals, with the
// rules applied to the game's own boards and no screen: the look-ahead
// player as player 2 against the random one and against a one-ply greedy
// player of this benchmark's own, both moving first, and how long the
// look-ahead player takes per pick.
//
//   build/test/bench/veln_opponent_bench [GAMES] [WORKERS]
//
// GAMES (10000) are shared out between WORKERS (8) processes, each with a
// machine of its own (built by Emscripten, one process plays them all:
// node build/web/veln_opponent_bench.js GAMES); game g is dealt at the time of day 8:00 plus g
// hundredths of a second, so a run plays the same games every time.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/boards.h"
#include "game/lookahead.h"
#include "game/move.h"
#include "game/rules.h"
#include "hosts/headless/headless.h"
#include "machine_line.h"
#include "screen/console.h"

namespace {

// One call as the turn makes it: painted on every open board, then each
// open board won by a line or full.
void Call(int number, std::uint8_t colour) {
  NumberTaken[static_cast<std::size_t>(number)] = true;
  for (int n = 1; n <= 12; ++n) {
    Board& board = Boards[n];
    if (board.State != StateOpen) continue;
    std::array<std::uint8_t, 10> F{};
    for (int k = 1; k <= 9; ++k) {
      Cell& cell = board.Cells[k];
      if (cell.Number == number) cell = Cell{colour, pc::White, cell.Number};
      F[k] = cell.Fore;
    }
    board.State = ClaimedState(F);
  }
}

bool AllDecided() {
  return std::none_of(Boards.begin() + 1, Boards.end(), [](const Board& b) { return b.State == StateOpen; });
}

// The reference: the number that does most for the caller's own lines and
// least for the other's, one call deep. A line through the cell gains by
// what the caller has on it already, when the other has nothing there, and
// is blocked by what the other has, when the caller has nothing there.
std::int32_t PickGreedy(std::uint8_t Player) {
  const std::uint8_t mine = PlayerColours[Player];
  constexpr std::array<int, 3> Gain = {1, 4, 1000};
  constexpr std::array<int, 3> Block = {1, 3, 500};
  int best = 0;
  int bestScore = -1;
  for (int number = 1; number <= HighestDealt; ++number) {
    if (NumberTaken[static_cast<std::size_t>(number)]) continue;
    int score = 0;
    for (int n = 1; n <= 12; ++n) {
      const Board& board = Boards[n];
      if (board.State != StateOpen) continue;
      for (const auto& line : Lines) {
        if (std::none_of(line.begin(), line.end(), [&](int k) { return board.Cells[k].Number == number; })) continue;
        int own = 0;
        int other = 0;
        for (const int k : line) {
          const std::uint8_t fore = board.Cells[k].Fore;
          own += fore == mine;
          other += fore != mine && fore != pc::Cyan;
        }
        if (other == 0) score += Gain[static_cast<std::size_t>(own)];
        if (own == 0) score += Block[static_cast<std::size_t>(other)];
      }
    }
    if (score > bestScore) {
      bestScore = score;
      best = number;
    }
  }
  return best;
}

#ifdef __EMSCRIPTEN__
constexpr const char* Where = "WebAssembly under node";
double WallMs() { return emscripten_get_now(); }
// clang-format off
EM_JS(double, ProcessorMs, (), {
  const used = process.cpuUsage();
  return (used.user + used.system) / 1000;
});
// clang-format on
#else
constexpr const char* Where = "native";
double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double ProcessorMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
#endif

// A pick's processor time, which a busy machine's other work does not add
// to, and its wall time, which it does.
struct PickTime {
  double processor;
  double wall;
};

using Picker = std::function<std::int32_t(std::uint8_t)>;

struct Tally {
  long won = 0;  // by player 2
  long lost = 0;
  long tied = 0;
  std::vector<PickTime> picks;  // the look-ahead player's
};

// Plays one game on a fresh deal; the result for player 2.
void PlayGame(const Picker& first, const Picker& second, bool timeSecond, Tally& tally) {
  DealBoards();
  for (std::uint8_t player = 1; !AllDecided(); player = player == 1 ? 2 : 1) {
    const Picker& pick = player == 1 ? first : second;
    const PickTime start{ProcessorMs(), WallMs()};
    const std::int32_t number = pick(player);
    if (player == 2 && timeSecond) tally.picks.push_back({ProcessorMs() - start.processor, WallMs() - start.wall});
    if (number < 1 || number > HighestCall || NumberTaken[static_cast<std::size_t>(number)]) {
      std::fprintf(stderr, "player %d called %d, which is not free\n", player, number);
      std::exit(1);
    }
    Call(number, PlayerColours[player]);
  }
  std::array<int, 2> boards{};
  for (int n = 1; n <= 12; ++n) {
    if (Boards[n].State == PlayerColours[1]) ++boards[0];
    if (Boards[n].State == PlayerColours[2]) ++boards[1];
  }
  if (boards[1] > boards[0]) ++tally.won;
  if (boards[1] < boards[0]) ++tally.lost;
  if (boards[1] == boards[0]) ++tally.tied;
}

struct Match {
  const char* name;
  Picker first;
  Picker second;
  bool timeSecond;
};

const std::array<Match, 3> Matches = {{
    {"look-ahead as player 2 against random", [](std::uint8_t) { return PickAtRandom(); }, PickByLookAhead, true},
    {"look-ahead as player 2 against greedy", PickGreedy, PickByLookAhead, true},
    {"greedy as player 2 against greedy", PickGreedy, PickGreedy, false},
}};

using Tallies = std::array<Tally, Matches.size()>;

// Plays games [from, to) of every match on a machine of its own.
Tallies Play(int from, int to) {
  pc::MachineConfig config;
  config.timeOfDayStartMs = 8ULL * 3600 * 1000 + static_cast<std::uint64_t>(from) * 10;
  hosts::HeadlessPc host(config, hosts::HeadlessPc::Recording::Nothing);
  Tallies tallies;
  host.Run([&] {
    InitConsole();
    ChosenComputerStrategy = ComputerStrategy::LookAhead;
    for (std::size_t m = 0; m < Matches.size(); ++m) {
      // Every match plays the same deals, a day later.
      if (m > 0) Delay(static_cast<unsigned>(24 * 3600 * 1000 - (to - from) * 10));
      for (int game = from; game < to; ++game) {
        PlayGame(Matches[m].first, Matches[m].second, Matches[m].timeSecond, tallies[m]);
        Delay(10);
      }
    }
  });
  return tallies;
}

void Add(Tally& total, const Tally& part) {
  total.won += part.won;
  total.lost += part.lost;
  total.tied += part.tied;
  total.picks.insert(total.picks.end(), part.picks.begin(), part.picks.end());
}

#ifndef __EMSCRIPTEN__
void Send(int out, const Tallies& tallies) {
  for (const Tally& tally : tallies) {
    const std::array<long, 4> counts = {tally.won, tally.lost, tally.tied, static_cast<long>(tally.picks.size())};
    if (write(out, counts.data(), sizeof counts) != sizeof counts) std::exit(1);
    const auto bytes = static_cast<ssize_t>(tally.picks.size() * sizeof(PickTime));
    if (write(out, tally.picks.data(), static_cast<std::size_t>(bytes)) != bytes) std::exit(1);
  }
}

bool ReadAll(int in, void* data, std::size_t size) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = read(in, at, size);
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool Receive(int in, Tallies& totals) {
  for (Tally& total : totals) {
    std::array<long, 4> counts{};
    if (!ReadAll(in, counts.data(), sizeof counts)) return false;
    Tally part{counts[0], counts[1], counts[2], std::vector<PickTime>(static_cast<std::size_t>(counts[3]))};
    if (!ReadAll(in, part.picks.data(), part.picks.size() * sizeof(PickTime))) return false;
    Add(total, part);
  }
  return true;
}

// The games shared out between processes, each playing its part.
bool PlayInProcesses(int games, int workers, Tallies& totals) {
  std::vector<int> pipes;
  for (int w = 0; w < workers; ++w) {
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) return false;
    if (fork() == 0) {
      close(ends[0]);
      Send(ends[1], Play(games * w / workers, games * (w + 1) / workers));
      std::exit(0);
    }
    close(ends[1]);
    pipes.push_back(ends[0]);
  }
  bool received = true;
  for (const int in : pipes) received = Receive(in, totals) && received;
  while (wait(nullptr) > 0) {
  }
  return received;
}
#endif

}  // namespace

// A count on the command line; anything but a whole number above 0 is refused.
int Count(const char* text) {
  const std::string_view digits(text);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value <= 0) {
    std::fprintf(stderr, "opponent_bench: not a count: \"%s\"\n", text);
    std::exit(2);
  }
  return value;
}

int main(int argc, char** argv) {
  const int games = argc > 1 ? Count(argv[1]) : 10'000;
#ifdef __EMSCRIPTEN__
  // WebAssembly has no processes: one plays every game.
  const int workers = 1;
#else
  const int workers = std::max(1, std::min(games, argc > 2 ? Count(argv[2]) : 8));
#endif
  Tallies totals;
  if (workers == 1) {
    const Tallies all = Play(0, games);
    for (std::size_t m = 0; m < totals.size(); ++m) Add(totals[m], all[m]);
  }
#ifndef __EMSCRIPTEN__
  if (workers > 1 && !PlayInProcesses(games, workers, totals)) return 1;
#endif

  std::printf("%d games per match, the same deals in every match; player 1 moves first\n", games);
  for (std::size_t m = 0; m < Matches.size(); ++m) {
    const Tally& t = totals[m];
    const double all = static_cast<double>(t.won + t.lost + t.tied) / 100;
    std::printf("%-40s won %5ld (%5.1f%%)  lost %5ld (%5.1f%%)  tied %5ld (%5.1f%%)\n", Matches[m].name, t.won,
                static_cast<double>(t.won) / all, t.lost, static_cast<double>(t.lost) / all, t.tied,
                static_cast<double>(t.tied) / all);
  }
  std::vector<PickTime> picks;
  for (const Tally& t : totals) picks.insert(picks.end(), t.picks.begin(), t.picks.end());
  struct Clock {
    const char* kind;
    double PickTime::*ms;
  };
  for (const Clock clock : {Clock{"processor", &PickTime::processor}, Clock{"wall", &PickTime::wall}}) {
    std::vector<double> ms(picks.size());
    std::transform(picks.begin(), picks.end(), ms.begin(), [clock](const PickTime& pick) { return pick.*clock.ms; });
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) continue;
    std::printf("look-ahead pick, %s, %s time: %zu picks, median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n",
                Where, clock.kind, ms.size(), ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
  }
  bench::PrintMachine();
  return 0;
}
