// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The terminal host: the virtual PC in a real terminal.
//
// The waits are the pacing's (hosts/pacing/pacer.h): the host waits on
// the terminal's input and the signals, and the screen goes to the
// terminal at every wait. While the window is too small for the screen,
// the program is held.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/pacing/pacer.h"
#include "hosts/terminal/keydecoder.h"
#include "hosts/terminal/lifecycle.h"
#include "hosts/terminal/renderer.h"
#include "hosts/terminal/signals.h"
#include "hosts/terminal/tty.h"
#include "pc/host.h"

namespace hosts::terminal {

struct HostOptions {
  int escapeDelayMs = 30;  // how long a lone Esc waits for the rest of a sequence
  std::string title;       // the program's name for players, as the size notice names it
};

class TerminalHost final : public pacing::RealTimeHost {
 public:
  TerminalHost(Tty& tty, Renderer renderer, KeyDecoder decoder, HostOptions options);

 private:
  // --- pacing::RealTimeHost ---
  std::uint64_t RealNs() const override;
  // Waits for input or a signal and acts on what came; stops the machine
  // when the life cycle says so.
  void AwaitEvents(pc::Machine& machine, const pacing::EventWait& wait) override;
  void Present(pc::Machine& machine, pacing::BlinkPhase phase, bool keyWanted) override;
  pacing::Blinking Blinks() const override;
  // A terminal bell has no off: a tone sounds for as long as it lasts, or
  // for as long as the last one lasted (the program plays one kind of
  // tone), which the Linux console can be told.
  void Sound(pc::Machine& machine, const pacing::Tone& tone) override;
  // Raw mode, the signal handlers, a cleared screen. False if the terminal
  // cannot be set up.
  bool Open(pc::Machine& machine) override;
  // Leaves the last screen readable with the cursor below the program's
  // last line, and puts the terminal back as it was found.
  void Close(pc::Machine& machine, const pacing::Ending& ending) override;
  // A pending Esc's end and, once the program was asked to end, its grace.
  std::optional<std::uint64_t> OwnDeadlineNs() const override;
  // While the window is too small the program does not run, and its
  // clock stands still; keys typed meanwhile wait in the keyboard buffer.
  bool Holds(const pc::Machine& machine) const override;
  void KeyWanted(pc::Machine& machine) override;
  // Sends what is waiting, for as long as the terminal takes to accept it;
  // signals are noted meanwhile, and once the program was asked to end the
  // wait lasts no longer than its grace.
  void Flush(pc::Machine& machine);
  void ReadInput(pc::Machine& machine);
  void Deliver(pc::Machine& machine);
  void NoteSignals(pc::Machine& machine);
  void ActOnSignals(pc::Machine& machine);
  void TerminalGone(pc::Machine& machine);
  void PassOnRequests(pc::Machine& machine);
  void Resize(pc::Machine& machine);
  void Suspend(pc::Machine& machine);
  // Leaves the screen readable and the cursor below the program's last line.
  void Leave(const pc::Machine& machine);

  Tty& tty_;
  Renderer renderer_;
  KeyDecoder decoder_;
  HostOptions options_;
  std::chrono::steady_clock::time_point start_;
  Output out_;
  std::vector<pc::Stroke> strokes_;
  Lifecycle life_;
  signals::Pending signals_;  // noted while writing, acted on at the next wait

  TerminalSize size_{};
  bool fits_ = true;
  std::uint64_t lastInputNs_ = 0;
  std::uint64_t toneStartNs_ = 0;
  unsigned lastToneMs_ = 200;
};

}  // namespace hosts::terminal
