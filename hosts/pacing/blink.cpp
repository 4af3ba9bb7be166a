// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/pacing/blink.h"

namespace hosts::pacing {

namespace {

// 59.92 frames a second is 1498 frames in 25 s; whole periods first, so
// that the product never overflows.
constexpr std::int64_t PeriodNs = 25'000'000'000;
constexpr std::int64_t PeriodFrames = 1498;

// The first nanosecond at which the frame count reaches frames.
std::int64_t StartOfFrame(std::uint64_t frame) {
  const auto frames = static_cast<std::int64_t>(frame);
  // Frame 1 starts at 25000000000 / 1498 = 16688918.56 ns, rounded up to 16688919; one nanosecond
  // less would still count as frame 0.
  return frames / PeriodFrames * PeriodNs + (frames % PeriodFrames * PeriodNs + PeriodFrames - 1) / PeriodFrames;
}

// Strictly later than frame: with every at 8, both 8 and 15 give 16.
std::uint64_t NextMultiple(std::uint64_t frame, std::uint64_t every) { return (frame / every + 1) * every; }

}  // namespace

Blinking WhatBlinks(const pc::ScreenSnapshot& screen) {
  if (screen.cursorVisible) return Blinking::Cursor;
  for (std::size_t i = 0; i < pc::ScreenBytes; i += 2) {
    if ((screen.cells[i + 1] & 0x80) != 0 && pc::ShowsGlyph(screen.cells[i])) return Blinking::Text;
  }
  return Blinking::Nothing;
}

BlinkPhase PhaseAtFrame(std::uint64_t frame) {
  return {frame / TextBlinkFrames % 2 == 0, frame / CursorBlinkFrames % 2 == 0};
}

std::uint64_t FrameAt(std::chrono::nanoseconds sinceStart) {
  // A negative time would become a huge unsigned frame, so it counts as the start.
  const std::int64_t ns = sinceStart.count() < 0 ? 0 : sinceStart.count();
  return static_cast<std::uint64_t>(ns / PeriodNs * PeriodFrames + ns % PeriodNs * PeriodFrames / PeriodNs);
}

BlinkPhase PhaseAt(std::chrono::nanoseconds sinceStart) { return PhaseAtFrame(FrameAt(sinceStart)); }

std::chrono::nanoseconds NextPhaseChange(std::chrono::nanoseconds sinceStart) {
  // The cursor's toggles include the text's.
  return std::chrono::nanoseconds(StartOfFrame(NextMultiple(FrameAt(sinceStart), CursorBlinkFrames)));
}

std::optional<std::uint64_t> NextChangeNs(std::uint64_t sinceNs, Blinking what) {
  if (what == Blinking::Nothing) return std::nullopt;
  const std::uint64_t frame = FrameAt(std::chrono::nanoseconds(static_cast<std::int64_t>(sinceNs)));
  const int every = what == Blinking::Text ? TextBlinkFrames : CursorBlinkFrames;
  return static_cast<std::uint64_t>(StartOfFrame(NextMultiple(frame, static_cast<std::uint64_t>(every))));
}

}  // namespace hosts::pacing
