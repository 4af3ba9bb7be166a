// The browser host: the virtual PC in a web page.
//
// The waits are the pacing's (hosts/pacing/pacer.h) on the page's clock;
// while one lasts the browser runs, and Asyncify keeps the program's stack
// aside. A tab the browser slowed down runs the delays it missed at once
// when it wakes, so the game keeps to real time (a marking sweep is over
// when the player comes back).
//
// Nothing runs while the game waits but a timer for the next change of the
// blink, when the screen shows something that blinks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/pacing/pacer.h"
#include "hosts/pixels/pixels.h"
#include "pc/host.h"
#include "pc/observer.h"

namespace hosts::web {

class WebHost final : public pacing::RealTimeHost {
 public:
  explicit WebHost(pixels::Appearance appearance = {});

  // observer sees every screen shown (not a blink's phase alone), every key
  // wait and every key delivered; it outlives the host.
  void Watch(pc::Observer& observer) { observers_.push_back(&observer); }

  void Bell(pc::Machine& machine) override;
  void Speaker(pc::Machine& machine, unsigned hz) override;
  void ProgramEnded(pc::Machine& machine, int exitCode) override;

  // After the run: the last screen stays, and the page says how it ended
  // (report is the exit report's line, or empty).
  void Finish(pc::Machine& machine, int exitCode, const std::string& report);

 private:
  // --- pacing::PacedHost ---
  std::uint64_t RealNs() const override;
  // Lets the page run until untilNs (real time) or, when keyEnds, the next key.
  void AwaitEvents(pc::Machine& machine, std::optional<std::uint64_t> untilNs, bool keyEnds) override;
  void Present(pc::Machine& machine, pacing::BlinkPhase phase, bool keyWanted) override;
  pacing::Blinking Blinks() const override { return finalFrame_ ? pacing::Blinking::Nothing : blinks_; }

  void Draw(const pixels::Changes& changes);
  void Deliver(pc::Machine& machine);

  double startMs_ = 0;
  pixels::Renderer renderer_;
  std::vector<std::uint8_t> rgba_;
  std::vector<pc::Observer*> observers_;
  std::optional<pc::ScreenSnapshot> shown_;  // the screen as last shown to them
  bool shownKeyWanted_ = false;
  pacing::Blinking blinks_ = pacing::Blinking::Nothing;  // what it shows that blinks
  bool finalFrame_ = false;
};

}  // namespace hosts::web
