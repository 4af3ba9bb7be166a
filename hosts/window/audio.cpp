// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/window/audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string_view>

namespace hosts::window {

namespace {
constexpr int SampleRate = 48000;
// 10 ms: the tone's start lags no more. A whole number of milliseconds, so
// that a driver that paces itself by sleeping a buffer's length in whole
// milliseconds (SDL's disk writer, which the tests record with) keeps to
// real time instead of running ahead of the machine's tones.
constexpr Uint16 BufferSamples = SampleRate / 100;
// ALSA writes complaints of its own to standard error when there is no
// sound card; while the device is looked for they go nowhere, and the host
// says in one line that it plays without sound.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace

Uint32 AudioOut::IdleEvent() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

void AudioOut::Open(const std::string& program) {
  IdleEvent();  // registered here, on the main thread, before the audio thread may push one
  std::optional<QuietStandardError> quiet(std::in_place);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.reset();
    std::fprintf(stderr, "%s: no audio (%s); playing without sound.\n", program.c_str(), SDL_GetError());
    return;
  }
  // SDL converts to what the device takes; the wave is made at the rate asked for.
  wave_ = std::make_unique<sound::SquareWave>(SampleRate);
  device_ = OpenDevice();
  // The disk driver (the tests' recording) would start its file afresh at each opening.
  const char* driver = SDL_GetCurrentAudioDriver();
  closesWhenSilent_ = driver == nullptr || std::string_view(driver) != "disk";
  quiet.reset();
  if (device_ == 0) {
    std::fprintf(stderr, "%s: no audio device (%s); playing without sound.\n", program.c_str(), SDL_GetError());
    wave_.reset();
  } else if (closesWhenSilent_) {
    // There is a device; it is opened again for the first tone.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    closed_ = true;
  }
}

SDL_AudioDeviceID AudioOut::OpenDevice() {
  SDL_AudioSpec want{};
  want.freq = SampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = BufferSamples;
  want.callback = &AudioOut::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

AudioOut::~AudioOut() { Close(); }

void AudioOut::Close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void AudioOut::Set(unsigned hz, std::uint64_t atNs) {
  if (closed_ && hz != 0) {
    closed_ = false;
    device_ = OpenDevice();  // it opened before: without it now, the game goes on silently
  }
  if (device_ == 0 || (paused_ && hz == 0)) return;  // a paused device is silent already
  wave_->Set(hz, atNs);
  if (paused_ && hz != 0) {
    paused_ = false;
    SDL_PauseAudioDevice(device_, 0);
  }
}

// A paused device's thread still wakes about 100 times a second: where the
// driver allows, the device is closed until the next tone.
void AudioOut::OnIdle() {
  if (device_ == 0 || paused_ || !wave_->Idle()) return;
  paused_ = true;
  if (closesWhenSilent_) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    closed_ = true;
  } else {
    SDL_PauseAudioDevice(device_, 1);
  }
}

void AudioOut::Fill(void* self, Uint8* stream, int bytes) {
  auto& audio = *static_cast<AudioOut*>(self);
  if (audio.wave_->Fill(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2)) {
    SDL_Event idle{};
    idle.type = IdleEvent();
    SDL_PushEvent(&idle);
  }
}

}  // namespace hosts::window
