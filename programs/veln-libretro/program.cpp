// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// veln_libretro.so: the game as a libretro core, for RetroArch and the
// other frontends. The host is hosts/libretro; this says what the game is
// to it: its name, its options and what they mean.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "game/lookahead.h"
#include "game/program.h"
#include "hosts/libretro/core.h"
#include "hosts/pacing/trace.h"
#include "programs/launch/localclock.h"

namespace hosts::libretro {

namespace {

hosts::pixels::Look LookOf(const std::string& value) {
  if (value == "CGA") return pixels::Look::Cga;
  if (value == "monochrome") return pixels::Look::Monochrome;
  return pixels::Look::Colour;
}

Setup Configure(std::span<const std::string> chosen) {
  Setup setup;
  setup.appearance.look = LookOf(chosen[0]);
  setup.appearance.colourBlind = chosen[1] == "colour-blind";
  const bool monochrome = setup.appearance.look == pixels::Look::Monochrome;
  setup.config = pc::ShippedConfig(monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour);
  ChosenComputerStrategy = chosen[2] == "strong" ? ComputerStrategy::LookAhead : ComputerStrategy::Random;
  return setup;
}

// The trace for tests, where VELN_TRACE names its file, as the terminal
// and the window write it. The frontend may restore a state at any time
// (netplay does whenever a side's keys come late), and a restored run
// writes its trace afresh, from its start, beside the file: it takes the
// file's name once it has caught up, so that the file always holds one
// whole run as it now stands.
class TraceFile final : public Watcher {
 public:
  TraceFile(std::string path, std::FILE* file) : path_(std::move(path)), trace_(file) {}
  static std::unique_ptr<Watcher> FromEnvironment() {
    const char* path = std::getenv("VELN_TRACE");
    if (path == nullptr || *path == '\0') return nullptr;
    std::FILE* file = std::fopen(Beside(path).c_str(), "w");
    if (file == nullptr) return nullptr;
    return std::make_unique<TraceFile>(path, file);
  }

  void Shown(const pc::ScreenSnapshot& screen, bool keyWanted, std::uint64_t atNs) override {
    trace_.Shown(screen, keyWanted, atNs);
  }
  void KeyDelivered(pc::Key key, std::uint64_t atNs) override { trace_.KeyDelivered(key, atNs); }
  void BreakDelivered(std::uint64_t atNs) override { trace_.BreakDelivered(atNs); }
  void Sounded(unsigned hz, std::uint64_t atNs) override { trace_.Sounded(hz, atNs); }
  void Ended(int exitCode) override { trace_.Ended(exitCode); }
  void CaughtUp() override { std::rename(Beside(path_).c_str(), path_.c_str()); }

 private:
  static std::string Beside(const std::string& path) { return path + ".new"; }
  std::string path_;
  hosts::pacing::Trace trace_;
};

}  // namespace

const Program& TheProgram() {
  static const Program program{
      "Veln",
      VELN_VERSION,
      {
          {"veln_look", "Look (on restart)", {"colour", "CGA", "monochrome"}},
          {"veln_colours", "Colours (on restart)", {"standard", "colour-blind"}},
          {"veln_computer", "Computer opponent (on restart)", {"random", "strong"}},
      },
      Configure,
      VelnMain,
      launch::LocalTimeOfDayMs,
      TraceFile::FromEnvironment,
  };
  return program;
}

}  // namespace hosts::libretro
