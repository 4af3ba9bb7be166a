// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "programs/launch/game.h"

#include <cstdio>

#include "exitreport/exitreport.h"
#include "game/lookahead.h"
#include "game/program.h"

namespace launch {

namespace {

// Reads the game's and the record's options from the arguments, sets up a machine on a host, runs
// a program on it and words how the run ended. The session's constructor puts the chosen computer
// strategy in force before any of its runs. Each Run passes its RunEnd through EndedOf, and Tell
// prints from the Ended that comes back.
pc::MachineConfig ConfigFor(pc::Adapter adapter, std::uint64_t timeOfDayMs) {
  pc::MachineConfig config = pc::ShippedConfig(adapter);
  config.timeOfDayStartMs = timeOfDayMs;
  return config;
}

// A stopped run keeps an empty report, so Tell has nothing to print for it.
Ended EndedOf(const RunEnd& end) {
  Ended ended{end.how, end.exitCode, {}};
  if (end.how == RunEnd::How::Failed) {
    ended.report = RunEnd::FailureNote;
  } else if (end.how == RunEnd::How::Ended) {
    ended.report = ExitReportLine(end.exitCode);
  }
  return ended;
}

}  // namespace

GameOptions GameOptionsOf(std::span<const char* const> args) {
  return {.strongComputer = HasOption(args, StrongComputerOption)};
}

KeepOptions KeepOptionsOf(std::span<const char* const> args) {
  KeepOptions options;
  const bool strongComputer = HasOption(args, StrongComputerOption);
  const auto one = [&](const HostOption& option) {
    const std::vector<std::string> given = OptionArguments(args, GameOptionList, option);
    return given.empty() ? std::string() : given.front();
  };
  options.record = one(RecordOption);
  options.replay = one(ReplayOption);
  options.continued = one(ContinueOption);
  options.results = OptionArguments(args, GameOptionList, ResultsOption);
  // Each test adds 0 or 1: --record with --replay makes 2, which is refused below.
  const int records = !options.record.empty() + !options.replay.empty() + !options.continued.empty();
  if (!options.results.empty() && (records > 0 || strongComputer)) {
    options.problem = "--results takes no other option";
  } else if (records > 1) {
    options.problem = "--record, --replay and --continue go one at a time";
  } else if (strongComputer && (!options.replay.empty() || !options.continued.empty())) {
    // Only --replay and --continue clash with it: a new record stores the choice of computer, so
    // --record may go with --strong-computer.
    options.problem = "a kept run plays as its record says: --strong-computer does not go with it";
  }
  return options;
}

Session::Session(pc::Host& host, pc::Adapter adapter, const GameOptions& options, std::uint64_t timeOfDayMs)
    : machine_(host, ConfigFor(adapter, timeOfDayMs)) {
  // The strategy is a global, not part of the machine, so the session built last sets it.
  ChosenComputerStrategy = options.strongComputer ? ComputerStrategy::LookAhead : ComputerStrategy::Random;
}

Ended Session::Run() { return Run(VelnMain); }

Ended Session::Run(pc::ProgramRef program) { return EndedOf(RunProgram(machine_, program)); }

#ifndef __EMSCRIPTEN__
Ended Session::Run(const std::function<void()>& program, const Runner& runner) {
  return EndedOf(RunProgram(machine_, program, runner));
}
#endif

void Tell(const Ended& end, std::string_view program, Report report) {
  // The copy ends in a null, which %s needs and a string_view does not promise.
  const std::string name(program);
  if (end.how == RunEnd::How::Failed) {
    std::fprintf(stderr, "%s: %s.\n", name.c_str(), end.report.c_str());
  } else if (report == Report::ToStandardError && !end.report.empty()) {
    std::fprintf(stderr, "%s\n", end.report.c_str());
  }
}

}  // namespace launch
