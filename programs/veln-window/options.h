// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// veln-window's own options, for the command line that
// programs/launch/commandline.h answers (--help lists them).
#pragma once

#include <span>

#include "hosts/window/options.h"
#include "programs/launch/commandline.h"
#include "programs/launch/game.h"

namespace window_options {

inline constexpr launch::HostOption SquarePixelsOption{"--square-pixels",
                                                       "show the pixels square, not stretched to the 4:3 monitor"};
inline constexpr launch::HostOption CgaOption{"--cga", "the CGA's own look: its 8x8 font, each scan line twice"};
inline constexpr launch::HostOption MonochromeOption{"--monochrome",
                                                     "the monochrome adapter: its 9x14 font, a green monitor"};
inline constexpr launch::HostOption MonochromeStylesOption{"--mono-styles",
                                                           "the monochrome adapter, every player's marks in a style"};
inline constexpr launch::HostOption ColourBlindOption{"--colour-blind", "colours that colour-blind players tell apart"};
inline constexpr launch::HostOption WindowOptions[] = {SquarePixelsOption,     CgaOption,
                                                       MonochromeOption,       MonochromeStylesOption,
                                                       ColourBlindOption,      launch::StrongComputerOption,
                                                       launch::RecordOption,   launch::ReplayOption,
                                                       launch::ContinueOption, launch::ResultsOption};

// The window's options among args (argv without the program name), which
// HandleCommandLine has accepted. The monochrome adapter has no colours:
// asked for (here or by VELN_MONOCHROME, as monochromeWanted), it is the
// look whatever else is asked, with the styles where they are asked for.
hosts::window::Options OptionsOf(std::span<const char* const> args, bool monochromeWanted = false);

}  // namespace window_options
