// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The libretro host: the PC as a core that a frontend such as RetroArch
// runs a frame at a time. Each frame the keys that came go to the machine,
// the program runs in steps up to the frame's end in machine time (the
// colour adapter's 59.92 Hz frames, by which the blink is timed), and the
// screen and the frame's share of the speaker go to the frontend.
//
// Everything the machine is given is kept (the settings it started with,
// and each frame's keys), so a saved state is that record: restoring it
// plays the record into a fresh machine, which comes out exactly where the
// saved one stood, frame for frame and sample for sample.
//
// The host knows nothing of the program it runs: the program that builds
// the core gives its name, its options and what they mean (core.h's Program).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/pacing/observers.h"
#include "hosts/pixels/pixels.h"
#include "hosts/sound/squarewave.h"
#include "pc/host.h"
#include "pc/observer.h"

namespace hosts::libretro {

// One option the frontend offers the player; the first value is the default.
struct Option {
  std::string key;    // as the frontend stores it: a prefix of the program's own
  std::string label;  // what the player reads
  std::vector<std::string> values;
};

// How the program runs, given the values chosen for its options.
struct Setup {
  pixels::Appearance appearance;
  pc::MachineConfig config;  // its adapter matching the look
};

// What watches a run, as the terminal's and the window's observers do
// theirs: each screen as shown, each key wait, the keys and the speaker. A
// restored run is a run of its own, shown to its watcher from its start as
// it is played again; CaughtUp says it has reached the frame it was saved
// at, and from then on it is played live (a fresh run is live at once).
class Watcher : public pc::Observer {
 public:
  virtual void CaughtUp() {}
};

// What the program that builds the core says about itself.
struct Program {
  std::string name;
  std::string version;
  std::vector<Option> options;
  // The look and machine for the chosen values (one for each option, in
  // order, each among the option's values). It may also set the program's
  // own choices, which last until the next call.
  std::function<Setup(std::span<const std::string> chosen)> configure;
  std::function<void()> entry;
  // The computer's time of day at a fresh start, in ms since midnight.
  std::function<std::uint64_t()> timeOfDayMs;
  // What watches each run (unset, or nullptr returned: nothing does).
  std::function<std::unique_ptr<Watcher>()> watcher;
};

// Defined by the program that builds the core.
const Program& TheProgram();

// The machine's frames: the colour adapter's 262 lines of 114 character
// clocks, at 14.31818 MHz / 8.
inline constexpr double FramesPerSecond = 14'318'180.0 / (8.0 * 262 * 114);
std::uint64_t FrameStartNs(std::uint64_t frame);  // machine time at which frame begins
inline constexpr int SampleRate = 48'000;
std::uint64_t FrameStartSample(std::uint64_t frame);

// What the core keeps of a run: enough to play it again exactly.
struct Record {
  std::vector<std::string> chosen;  // the option values it started with
  std::uint64_t timeOfDayMs = 0;
  std::uint64_t frames = 0;  // frames run
  struct Keys {
    std::uint64_t frame;  // delivered as this frame began
    std::vector<pc::Stroke> strokes;
  };
  std::vector<Keys> keys;

  std::vector<std::uint8_t> Serialised() const;
  static std::optional<Record> Parse(std::span<const std::uint8_t> bytes);
};

// The frontend's side of a frame, for the core to hand its output to.
struct Output {
  // XRGB8888, packed rows; nullptr: the picture has not changed (when dupes is set).
  std::function<void(const std::uint32_t* pixels, int width, int height)> video;
  std::function<void(const std::int16_t* stereo, std::size_t frames)> audio;
  bool dupes = false;  // the frontend shows the last picture again when given none
};

class Core final : public pc::Host {
 public:
  Core(const Program& program, Record record);
  ~Core() override;

  // The picture's size in the core's look.
  pixels::Geometry Geometry() const;
  // One frame: strokes (the keys that came since the last) go in first.
  void RunFrame(std::span<const pc::Stroke> strokes, const Output& output);
  bool Ended() const { return ended_; }          // the program has ended
  bool KeyWanted() const { return keyWanted_; }  // the last frame left the program waiting for a key
  const Record& record() const { return record_; }
  std::uint64_t Frames() const { return record_.frames; }
  const pc::Machine& machine() const { return *machine_; }

  // A core that stands where record stood: its frames played again into a
  // fresh machine, with nothing shown or heard.
  static std::unique_ptr<Core> Replayed(const Program& program, const Record& record);

  // --- pc::Host: the machine keeps the waits itself when run in steps ---
  void WaitUntil(pc::Machine&, std::uint64_t) override {}
  void KeyTestFoundNothing(pc::Machine&) override {}
  void WaitForKey(pc::Machine&) override {}
  void SyncPoint(pc::Machine&) override {}
  void Bell(pc::Machine& machine) override;
  void Speaker(pc::Machine& machine, unsigned hz) override;
  void ProgramEnded(pc::Machine& machine, int exitCode) override;

 private:
  // The machine's part of a frame: the keys, the steps, the frame's samples (into samples, if given).
  void Step(std::span<const pc::Stroke> strokes, std::int16_t* samples);

  const Program& program_;
  Record record_;
  Setup setup_;
  std::unique_ptr<pc::Machine> machine_;
  sound::SquareWave wave_{SampleRate};
  pixels::Renderer renderer_;
  std::vector<std::uint32_t> pixels_;
  std::vector<std::int16_t> mono_;
  std::vector<std::int16_t> stereo_;
  bool ended_ = false;
  bool keyWanted_ = false;
  std::unique_ptr<Watcher> watcher_;
  pacing::Observers observers_;
  bool live_ = false;     // a frame has been shown: the watcher has been told it caught up
  bool closing_ = false;  // the machine goes with the core: its program's end is no end of the run
};

}  // namespace hosts::libretro
