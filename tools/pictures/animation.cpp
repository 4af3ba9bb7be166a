// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "tools/pictures/animation.h"

#include <chrono>
#include <cmath>
#include <cstdint>

namespace pictures {

namespace {

using std::chrono::nanoseconds;

constexpr std::int64_t NsPerMs = 1'000'000;
constexpr nanoseconds ShortestFrame{11 * NsPerMs};

nanoseconds FromMs(double ms) { return nanoseconds(std::llround(ms * 1e6)); }
std::int64_t RoundedMs(nanoseconds at) { return (at.count() + NsPerMs / 2) / NsPerMs; }

}  // namespace

std::vector<Frame> Animate(const std::vector<Moment>& sweep) {
  std::vector<Frame> frames;
  if (sweep.size() < 2) return frames;
  hosts::pixels::Renderer renderer;
  // The picture's own clock: the blink runs on it as on the adapter, and
  // frame edges fall on whole milliseconds.
  nanoseconds start{0};
  auto show = [&](const pc::ScreenSnapshot& screen, nanoseconds end) {
    while (start < end) {
      // A turn of the blink closer than a short frame to either edge moves
      // to that edge: browsers show frames of 10 ms or less for 100 ms.
      nanoseconds phaseAt = start;
      nanoseconds change = hosts::pacing::NextPhaseChange(start);
      if (change - start < ShortestFrame) {
        phaseAt = change;
        change = hosts::pacing::NextPhaseChange(change);
      }
      const nanoseconds until = change < end && end - change >= ShortestFrame ? change : end;
      const int ms = static_cast<int>(RoundedMs(until) - RoundedMs(start));
      const auto& changes = renderer.Render(screen, hosts::pacing::PhaseAt(phaseAt));
      if (!frames.empty() && changes.Empty())
        frames.back().ms += ms;
      else if (ms > 0)
        frames.push_back({renderer.image(), ms});
      start = until;
    }
  };
  show(sweep.front().screen, FromMs(HoldFirstMs));
  for (std::size_t i = 1; i + 1 < sweep.size(); ++i)
    show(sweep[i].screen, start + FromMs(sweep[i].ms) - FromMs(sweep[i - 1].ms));
  show(sweep.back().screen, start + FromMs(HoldLastMs));
  return frames;
}

}  // namespace pictures
