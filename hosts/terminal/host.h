// The terminal host: the virtual PC in a real terminal.
//
// The machine's clock is mapped to real time (virtual 0 is the moment the
// host started): a delay sleeps until its absolute deadline, a key wait
// blocks on the terminal, and the machine is caught up with real time at
// every wait so it never runs behind. The screen goes to the terminal at
// every wait, and during busy loops every 16 ms of machine time. While the
// window is too small for the screen, the program is held.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/terminal/keydecoder.h"
#include "hosts/terminal/lifecycle.h"
#include "hosts/terminal/renderer.h"
#include "hosts/terminal/signals.h"
#include "hosts/terminal/tty.h"
#include "pc/host.h"

namespace pc::terminal {

struct HostOptions {
  int escapeDelayMs = 30;  // how long a lone Esc waits for the rest of a sequence
};

class TerminalHost final : public Host {
 public:
  TerminalHost(Tty& tty, Renderer renderer, KeyDecoder decoder, HostOptions options);

  // Raw mode, the signal handlers, a cleared screen, before machine runs.
  // False if the terminal cannot be set up.
  bool Start(Machine& machine);
  // Shows the last screen, leaves it readable with the cursor below the
  // program's last line, and puts the terminal back as it was found.
  void Finish(Machine& machine);

  void WaitUntil(Machine& machine, std::uint64_t untilNs) override;
  void Idle(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  void Busy(Machine& machine) override;
  void Bell(Machine& machine) override;
  void Speaker(Machine& machine, unsigned hz) override;
  void ProgramEnded(Machine& machine, int exitCode) override;

 private:
  // Real time since the start, and the machine's time: real time less the
  // time the program was held (the window too small, or the job stopped).
  std::uint64_t RealNs() const;
  std::uint64_t ClockNs() const { return RealNs() - heldNs_; }
  void Present(Machine& machine);
  // Sends what is waiting, for as long as the terminal takes to accept it;
  // signals are noted meanwhile, and once the program was asked to end the
  // wait lasts no longer than its grace.
  void Flush(Machine& machine);
  // Waits for input, a signal or deadlineNs (real time), whichever is
  // first, and acts on what came. Without a deadline it waits as long as
  // needed, but no longer than blinking, a pending Esc or the grace allow.
  // Stops the machine when the life cycle says so.
  void Pump(Machine& machine, std::optional<std::uint64_t> deadlineNs);
  // While the window is too small the program does not run, and its
  // clock stands still; keys typed meanwhile wait in the keyboard buffer.
  void HoldWhileHidden(Machine& machine);
  void ReadInput(Machine& machine);
  void Deliver(Machine& machine);
  void NoteSignals(Machine& machine);
  void ActOnSignals(Machine& machine);
  void TerminalGone(Machine& machine);
  void Tell(Machine& machine);
  void Resize(Machine& machine);
  void Suspend(Machine& machine);
  void CatchUp(Machine& machine);
  void Beep(unsigned hz, unsigned ms);
  // Leaves the screen readable and the cursor below the program's last line.
  void Leave(const Machine& machine);

  Tty& tty_;
  Renderer renderer_;
  KeyDecoder decoder_;
  HostOptions options_;
  std::chrono::steady_clock::time_point start_;
  Output out_;
  std::vector<Stroke> strokes_;
  Lifecycle life_;
  signals::Pending signals_;  // noted while writing, acted on at the next wait

  TerminalSize size_{};
  bool fits_ = true;
  bool finalFrame_ = false;
  std::uint64_t heldNs_ = 0;
  std::uint64_t lastInputNs_ = 0;
  std::uint64_t lastIdleClockNs_ = 0;  // the machine clock as the last key test left it
  std::uint64_t toneStartNs_ = 0;
  unsigned lastToneMs_ = 200;
};

}  // namespace pc::terminal
