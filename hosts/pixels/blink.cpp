#include <cstdint>

#include "hosts/pixels/pixels.h"

namespace pc::pixels {

namespace {

// 59.92 frames a second is 1498 frames in 25 s; whole periods first, so
// that the product never overflows.
constexpr std::int64_t PeriodNs = 25'000'000'000;
constexpr std::int64_t PeriodFrames = 1498;

}  // namespace

BlinkPhase PhaseAtFrame(std::uint64_t frame) {
  return {frame / TextBlinkFrames % 2 == 0, frame / CursorBlinkFrames % 2 == 0};
}

std::uint64_t FrameAt(std::chrono::nanoseconds sinceStart) {
  const std::int64_t ns = sinceStart.count() < 0 ? 0 : sinceStart.count();
  return static_cast<std::uint64_t>(ns / PeriodNs * PeriodFrames + ns % PeriodNs * PeriodFrames / PeriodNs);
}

BlinkPhase PhaseAt(std::chrono::nanoseconds sinceStart) { return PhaseAtFrame(FrameAt(sinceStart)); }

std::chrono::nanoseconds NextPhaseChange(std::chrono::nanoseconds sinceStart) {
  // The cursor's toggles include the text's: the next is the next multiple
  // of 8 frames, at the first nanosecond its frame count is reached.
  const std::uint64_t next = (FrameAt(sinceStart) / CursorBlinkFrames + 1) * CursorBlinkFrames;
  const auto frames = static_cast<std::int64_t>(next);
  const std::int64_t ns =
      frames / PeriodFrames * PeriodNs + (frames % PeriodFrames * PeriodNs + PeriodFrames - 1) / PeriodFrames;
  return std::chrono::nanoseconds(ns);
}

}  // namespace pc::pixels
