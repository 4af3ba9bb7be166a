// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The speaker through SDL audio: a SquareWave played by the default audio
// device. The device is closed (paused, for the disk driver) while the
// speaker is silent, so an idle game costs no audio thread time; without a
// device the game runs silently.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "hosts/sound/squarewave.h"

namespace hosts::window {

class AudioOut {
 public:
  AudioOut() = default;
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // Opens the default device. Without one it says so in one line on
  // standard error, after program's name, and every tone is silent.
  void Open(const std::string& program);
  void Close();
  bool Silent() const { return device_ == 0; }

  // The speaker sounds hz (0: off) from the machine's moment atNs on.
  void Set(unsigned hz, std::uint64_t atNs);

  // The audio thread found the speaker silent with nothing to play (an SDL
  // event of this type says so): pause the device until the next tone.
  static Uint32 IdleEvent();
  void OnIdle();

 private:
  static void Fill(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID OpenDevice();

  SDL_AudioDeviceID device_ = 0;
  bool closesWhenSilent_ = true;  // closed, not paused, between runs of tones
  bool closed_ = false;           // closed while silent; opened again for the next tone
  std::unique_ptr<sound::SquareWave> wave_;
  bool paused_ = true;
};

}  // namespace hosts::window
