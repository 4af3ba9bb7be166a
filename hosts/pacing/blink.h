// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The adapter's blink clock: it counts frames at 59.92 Hz from the host's
// first frame; blinking text toggles every 16 frames, the cursor every 8.
// Both start in their shown half at frame 0. Every host that blinks reads
// its phase here, and wakes for its next change.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "pc/snapshot.h"

namespace hosts::pacing {

inline constexpr double FrameHz = 59.92;
inline constexpr int TextBlinkFrames = 16;
inline constexpr int CursorBlinkFrames = 8;

struct BlinkPhase {
  bool textShown = true;    // cells with attribute bit 7 show their character
  bool cursorShown = true;  // the cursor is drawn (where the shape shows one)
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

// What a host shows that blinks, and so which changes it wakes for.
enum class Blinking : std::uint8_t {
  Nothing,
  Text,    // blinking text, and no cursor the host draws itself
  Cursor,  // a cursor (and perhaps blinking text): every 8 frames
};

// What a screen shows that blinks: its cursor, or text with the blink bit.
Blinking WhatBlinks(const pc::ScreenSnapshot& screen);

BlinkPhase PhaseAtFrame(std::uint64_t frame);
// The frame count at a time since the first frame.
std::uint64_t FrameAt(std::chrono::nanoseconds sinceStart);
BlinkPhase PhaseAt(std::chrono::nanoseconds sinceStart);
// The first time after sinceStart at which the phase changes (either blink).
std::chrono::nanoseconds NextPhaseChange(std::chrono::nanoseconds sinceStart);
// The first time after sinceNs at which what blinks changes, in ns since
// the first frame; none for Nothing.
std::optional<std::uint64_t> NextChangeNs(std::uint64_t sinceNs, Blinking what);

}  // namespace hosts::pacing
