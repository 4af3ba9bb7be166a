// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Veln on any host: what every program decides for the game and does
// around its run. The program builds its host, then
//
//   launch::Session session(host, adapter, launch::GameOptionsOf(args), launch::LocalTimeOfDayMs());
//   if (!host.Start(session.Machine())) return 2;
//   const launch::Ended end = session.Run(VelnMain, keeping.RunnerOn(host));  // Run(): Machine::Run
//   host.Finish(session.Machine(), {end.exitCode, end.report});
//   launch::Tell(end, "veln", launch::Report::OnScreenOnly);
//   return end.exitCode;
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "pc/host.h"
#include "programs/launch/commandline.h"
#include "programs/launch/run.h"

namespace launch {

// The game's options: the same in every program, whatever host shows it.
struct GameOptions {
  bool strongComputer = false;  // a lone player meets the computer that looks ahead
};

// What becomes of the run's record (programs/launch/keeping.h): at most one of these.
struct KeepOptions {
  std::string record;                // --record FILE: kept as it goes
  std::string replay;                // --replay FILE: played again
  std::string continued;             // --continue FILE: played on
  std::vector<std::string> results;  // --results FILE...: the players' results
  std::string problem;               // options that do not go together, as a message
};

inline constexpr HostOption StrongComputerOption{"--strong-computer",
                                                 "the computer opponent looks ahead, not picking at random"};
inline constexpr HostOption RecordOption{"--record", "keep the run in FILE as it goes", "FILE"};
inline constexpr HostOption ReplayOption{"--replay", "play the run kept in FILE again, at its own pace", "FILE"};
inline constexpr HostOption ContinueOption{"--continue", "play the run kept in FILE on from where it stopped", "FILE"};
inline constexpr HostOption ResultsOption{"--results", "the players' games, wins, ties and boards in the records",
                                          "FILE..."};
// What every program's command line offers for the game.
inline constexpr HostOption GameOptionList[] = {StrongComputerOption, RecordOption, ReplayOption, ContinueOption,
                                                ResultsOption};

// The game's options among args (argv without the program name).
GameOptions GameOptionsOf(std::span<const char* const> args);
KeepOptions KeepOptionsOf(std::span<const char* const> args);

// How a run ended, as the process reports it.
struct Ended {
  RunEnd::How how = RunEnd::How::Ended;
  int exitCode = 0;
  // The exit report's line as the program wrote it on the screen (empty
  // after a normal end), or the failure note when the machine failed.
  std::string report;
};

// One run of Veln on host: the machine set up as the host shows it (its
// adapter), its clock started at the computer's time of day (the deal is
// seeded from it: launch::LocalTimeOfDayMs, or the page's clock), and the
// game's options in force.
class Session {
 public:
  Session(pc::Host& host, pc::Adapter adapter, const GameOptions& options, std::uint64_t timeOfDayMs);
  pc::Machine& Machine() { return machine_; }
  Ended Run();  // the game
  Ended Run(pc::ProgramRef program);
#ifndef __EMSCRIPTEN__
  Ended Run(const std::function<void()>& program, const Runner& runner);  // in steps
#endif

 private:
  pc::Machine machine_;
};

// Where the exit report's line goes besides the screen.
enum class Report : std::uint8_t {
  OnScreenOnly,     // the terminal: the last screen stays readable with it
  ToStandardError,  // the window, which closes
};
// Writes on standard error what the program tells about its end: the
// failure note, or the report's line where asked.
void Tell(const Ended& end, std::string_view program, Report report);

}  // namespace launch
