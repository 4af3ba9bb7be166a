// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// veln_libretro.so: the game as a libretro core, for RetroArch and the
// other frontends. The host is hosts/libretro; this says what the game is
// to it: its name, its options and what they mean.
#include <span>
#include <string>

#include "game/lookahead.h"
#include "game/program.h"
#include "hosts/libretro/core.h"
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
  };
  return program;
}

}  // namespace hosts::libretro
