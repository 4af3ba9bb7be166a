// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The run's record as every program offers it (README.md, "Keeping a
// run"): --record FILE keeps the run as it goes, --replay FILE plays it
// again at its own pace, --continue FILE plays it on from where it
// stopped, and --results FILE... tells each player's results.
//
//   launch::Keeping keeping(game, launch::KeepOptionsOf(args), "veln");
//   if (!keeping.Problem().empty()) ...;  // one line, exit code 2
//   launch::Session session(keeping.HostOn(host), keeping.AdapterOr(shown), keeping.Options(), keeping.ClockMs());
//   keeping.Attach(session.Machine());
//   const launch::Ended end = session.Run(VelnMain, keeping.RunnerOn(host));
//   std::fputs(keeping.Note().c_str(), stderr);
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hosts/pacing/pacer.h"
#include "hosts/replay/paced.h"
#include "pc/host.h"
#include "programs/launch/game.h"
#include "record/format.h"
#include "record/writer.h"

namespace launch {

// The record at path, read and replayed headless on the game, or the one
// line that refuses it ("veln: PATH:LINE: what\n").
std::variant<record::Run, std::string> ReadRecord(const std::string& path, std::string_view program);

class Keeping {
 public:
  Keeping(const GameOptions& game, const KeepOptions& options, std::string_view program);
  ~Keeping();
  Keeping(const Keeping&) = delete;
  Keeping& operator=(const Keeping&) = delete;

  // Why the run cannot be kept or played (a line), or empty.
  const std::string& Problem() const { return problem_; }
  // The host the machine runs on: host, or the record played on it.
  pc::Host& HostOn(hosts::pacing::RealTimeHost& host);
#ifndef __EMSCRIPTEN__
  // What runs the program in steps on it: host, or the record played on it.
  Runner RunnerOn(hosts::pacing::RealTimeHost& host);
#endif
  // The adapter, the game's options and the clock at power-on: the
  // record's when one is played, else these.
  pc::Adapter AdapterOr(pc::Adapter shown);
  GameOptions Options() const;
  std::optional<std::uint64_t> ClockMs() const;
  // Before the run: the record is kept, or played, on machine.
  void Attach(pc::Machine& machine);
  // What to tell on standard error once the run is over: empty or a line.
  std::string Note() const;

 private:
  std::string program_;
  GameOptions game_;
  KeepOptions options_;
  std::string path_;
  std::optional<record::Run> run_;  // the record played, or the header of the one kept
  int fd_ = -1;
  std::unique_ptr<record::Writer> writer_;
  std::unique_ptr<hosts::replay::PacedReplay> replay_;
  std::string problem_;
};

// Each player's games, wins, ties and boards won in the records at paths
// (files, or folders of *.vrec files), as a table on standard output; the
// records refused are told on standard error. The exit code: 2 if any was.
int ShowResults(const std::vector<std::string>& paths, std::string_view program);

// The table itself, from records already read.
struct Result {
  std::string name;  // as UTF-8
  int games = 0, wins = 0, ties = 0, boards = 0;
};
std::vector<Result> ResultsOf(const std::vector<record::Run>& runs);
std::string ResultsTable(const std::vector<Result>& results);

}  // namespace launch
