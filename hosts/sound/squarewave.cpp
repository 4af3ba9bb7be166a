// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/sound/squarewave.h"

#include <algorithm>

namespace hosts::sound {

SquareWave::SquareWave(int sampleRate)
    : rate_(sampleRate),
      fadeStep_(1.0 / (FadeSeconds * sampleRate)),
      pauseSamples_(static_cast<std::uint64_t>(PauseSeconds * sampleRate)),
      leadSamples_(static_cast<std::uint64_t>(LeadSeconds * sampleRate)) {}

void SquareWave::Set(unsigned hz, std::uint64_t atNs) {
  const std::lock_guard lock(mutex_);
  changes_.push_back({hz, atNs});
}

bool SquareWave::Idle() {
  const std::lock_guard lock(mutex_);
  return IdleLocked();
}

std::uint64_t SquareWave::SampleOf(std::uint64_t atNs) const {
  if (atNs <= anchorNs_) return anchorSample_;
  const std::uint64_t ns = atNs - anchorNs_;
  return anchorSample_ + ns / 1'000'000'000 * rate_ + ns % 1'000'000'000 * rate_ / 1'000'000'000;
}

bool SquareWave::Fill(std::int16_t* out, std::size_t count) {
  const std::lock_guard lock(mutex_);
  const bool wasIdle = IdleLocked();
  for (std::size_t i = 0; i < count; ++i, ++sample_) {
    if (!anchored_ && !changes_.empty()) {
      // The first change after a pause sounds soon; the ones after it keep their distances.
      anchored_ = true;
      silentSamples_ = 0;
      anchorSample_ = sample_ + leadSamples_;
      anchorNs_ = changes_.front().atNs;
    }
    while (!changes_.empty() && SampleOf(changes_.front().atNs) <= sample_) {
      const unsigned hz = changes_.front().hz;
      const bool toneStarts = hz != 0 && hz_ == 0 && level_ == 0.0;
      if (toneStarts && SampleOf(changes_.front().atNs) < sample_) {
        // Asked for after its moment was played (the machine was held up), the
        // tone would lose its start: it sounds now, and the run goes on from it.
        anchorSample_ = sample_;
        anchorNs_ = changes_.front().atNs;
      }
      changes_.pop_front();
      if (toneStarts) phase_ = 0;  // a new tone starts on its rising edge
      hz_ = hz;
    }
    if (hz_ != 0) {
      level_ = std::min(1.0, level_ + fadeStep_);
    } else {
      level_ = std::max(0.0, level_ - fadeStep_);
    }
    if (level_ == 0.0) {
      out[i] = 0;
      if (SilentLocked() && anchored_ && ++silentSamples_ >= pauseSamples_) anchored_ = false;
      continue;
    }
    silentSamples_ = 0;
    const double high = phase_ < 0.5 ? 1.0 : -1.0;
    out[i] = static_cast<std::int16_t>(high * level_ * Amplitude);
    // A fading tone keeps the pitch it had; a new pitch takes over at once, in phase.
    if (hz_ != 0) toneHz_ = hz_;
    phase_ += static_cast<double>(toneHz_) / rate_;
    phase_ -= static_cast<double>(static_cast<int>(phase_));
  }
  return !wasIdle && IdleLocked();
}

}  // namespace hosts::sound
