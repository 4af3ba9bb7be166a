// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The PC speaker as a square wave, for every host that plays samples: the
// machine turns it on and off at moments of its own clock, and the audio
// thread (or the host's own loop, after each step of the machine) turns
// those events into samples, so a tone lasts exactly as long in sound as in
// machine time however the audio is chunked. Tones start at the wave's zero phase and
// fade in and out over a millisecond, so their edges do not click.
//
//   SquareWave wave(48000);
//   wave.Set(220, machine.NowNs());          // machine thread
//   wave.Set(0, machine.NowNs());            // ... 200 ms of machine time later
//   wave.Fill(samples, count);               // audio thread: the tone, 50 ms on
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace hosts::sound {

class SquareWave {
 public:
  static constexpr std::int16_t Amplitude = 8000;
  static constexpr double FadeSeconds = 0.001;
  // Silence this long ends a run of tones: the next tone sounds as soon as
  // it comes, and the device may pause. Tones closer together keep their
  // distances in machine time exactly (the two bells of a reply refused).
  // A change that comes after its moment was played takes effect at once;
  // if it starts a tone, the changes after it keep their distances from it
  // instead, so that the tone sounds whole.
  static constexpr double PauseSeconds = 0.5;
  // The first change after a pause sounds this long after the audio thread
  // first sees it, so that the changes after it are never late: the machine
  // makes them in real time, and the audio thread computes its samples a
  // buffer ahead.
  static constexpr double LeadSeconds = 0.05;

  explicit SquareWave(int sampleRate);

  // From the machine's thread: the speaker sounds hz (0: silent) from the
  // machine's moment atNs on. Moments come in order.
  void Set(unsigned hz, std::uint64_t atNs);

  // From the audio thread: the next count samples. Returns true when the
  // speaker has just been silent for PauseSeconds with nothing more to
  // play, so the host may pause its audio device.
  bool Fill(std::int16_t* out, std::size_t count);

  // Nothing sounds and nothing is waiting to.
  bool Idle();

 private:
  struct Change {
    unsigned hz;
    std::uint64_t atNs;
  };
  bool SilentLocked() const { return changes_.empty() && level_ == 0.0 && hz_ == 0; }
  bool IdleLocked() const { return SilentLocked() && !anchored_; }
  std::uint64_t SampleOf(std::uint64_t atNs) const;

  const int rate_;
  const double fadeStep_;
  const std::uint64_t pauseSamples_;
  const std::uint64_t leadSamples_;
  std::mutex mutex_;
  std::deque<Change> changes_;
  unsigned hz_ = 0;           // the tone asked for (0: fading out or silent)
  unsigned toneHz_ = 0;       // the pitch sounding, kept while it fades out
  double phase_ = 0;          // in periods, 0..1: the first half is high
  double level_ = 0;          // the fade: 0 silent, 1 full
  std::uint64_t sample_ = 0;  // samples played
  // The sample at which the first change since a pause (or the last tone
  // that started late) was played, and its machine moment: later changes
  // keep their distance from it.
  std::uint64_t anchorSample_ = 0;
  std::uint64_t anchorNs_ = 0;
  bool anchored_ = false;
  std::uint64_t silentSamples_ = 0;
};

}  // namespace hosts::sound
