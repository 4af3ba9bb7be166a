// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The run's record: how large a whole game's record is, how many bytes a
// turn writes, and how long a whole game takes to replay headless without
// waiting (parse and run), on this machine.
//
//   build/test/bench/veln_record_bench [REPLAYS]
//
// Two games are recorded on the headless host, keys coming at a person's
// pace (a digit 0.7 s after the prompt, Enter 0.4 s later): Ann against
// Bob, and Ann against the look-ahead computer. Each is then replayed
// REPLAYS (200) times; the median and the fastest replay are printed.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "game/boards.h"
#include "game/lookahead.h"
#include "game/program.h"
#include "game/turn.h"
#include "hosts/headless/headless.h"
#include "record/format.h"
#include "record/replay.h"
#include "record/writer.h"

namespace {

std::string CpuModel() {
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);)
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

std::string Load() {
  std::ifstream load("/proc/loadavg");
  std::string one, five, fifteen;
  load >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

struct Recorded {
  std::string text;
  int turns = 0;
};

// A whole game: the players call 1, 2, 3 ... in turn until it is over,
// then Enter at the winner and N at the play-again prompt.
Recorded RecordGame(bool againstComputer) {
  record::Run header;
  header.clockMs = 8 * 3600 * 1000 + 4321;
  header.computer = againstComputer ? record::Computer::LookAhead : record::Computer::Random;
  ChosenComputerStrategy = againstComputer ? ComputerStrategy::LookAhead : ComputerStrategy::Random;
  hosts::HeadlessPc host(header.Config(), hosts::HeadlessPc::Recording::Nothing);
  const int fd = memfd_create("record", 0);
  record::Writer writer(fd, header);
  host.machine().SetRecorder(&writer);
  Recorded recorded;
  bool over = false;
  const auto type = [&](double afterMs, const std::string& text) { host.TypeAt(host.NowMs() + afterMs, text); };
  host.TypeAt(1500, "Ann\r");
  host.TypeAt(3000, againstComputer ? "\r" : "Bob\r\r");
  host.WhenScriptUsedUp([&] {
    if (over) {
      type(1500, "n");
      return;
    }
    if (GameOver) {
      over = true;
      type(2000, "\r");
      return;
    }
    ++recorded.turns;
    int next = 1;
    // The next number nobody has called, as a careful player finds it.
    while (next < 27 && NumberTaken[static_cast<std::size_t>(next)]) ++next;
    type(700, std::to_string(next));
    type(1100, "\r");
  });
  host.Run(VelnMain);
  recorded.text = ReadAll(fd);
  close(fd);
  return recorded;
}

void Replays(const std::string& text, int replays) {
  std::vector<double> ms;
  for (int i = 0; i < replays; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const auto parsed = record::Parse(text);
    const record::Run& run = std::get<record::Run>(parsed);
    record::ReplayPc replay(run);
    replay.Run(VelnMain);
    if (replay.Mismatch()) {
      std::fprintf(stderr, "the record does not replay: line %d: %s\n", replay.Mismatch()->line,
                   replay.Mismatch()->what.c_str());
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("  replay, headless without waiting: median %.2f ms, fastest %.2f ms (%d replays)\n", ms[ms.size() / 2],
              ms.front(), replays);
}

}  // namespace

int main(int argc, char** argv) {
  const int replays = argc > 1 ? std::max(1, static_cast<int>(std::strtol(argv[1], nullptr, 10))) : 200;
  std::printf("machine: %s, %u cores, load %s\n", CpuModel().c_str(), std::thread::hardware_concurrency(),
              Load().c_str());
  for (const bool computer : {false, true}) {
    const Recorded game = RecordGame(computer);
    if (std::getenv("VELN_RECORD_DUMP") != nullptr) std::fputs(game.text.c_str(), stderr);
    const auto lines = std::count(game.text.begin(), game.text.end(), '\n');
    std::printf("%s: record %zu bytes, %ld lines, %d turns, %.1f bytes a turn\n",
                computer ? "Ann against the look-ahead computer" : "Ann against Bob", game.text.size(), lines,
                game.turns, static_cast<double>(game.text.size()) / game.turns);
    Replays(game.text, replays);
  }
  return 0;
}
