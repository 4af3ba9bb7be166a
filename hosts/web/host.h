// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The browser host: the virtual PC in a web page.
//
// The waits are the pacing's (hosts/pacing/pacer.h) on the page's clock;
// while one lasts the browser runs, and the program's stack is kept aside
// (by the browser itself, or by Asyncify). A tab the browser slowed down runs the delays it missed at once
// when it wakes, so the game keeps to real time (a marking sweep is over
// when the player comes back).
//
// Nothing runs while the game waits but a timer for the next change of the
// blink, when the screen shows something that blinks.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/pacing/pacer.h"
#include "hosts/pixels/pixels.h"
#include "pc/host.h"

namespace hosts::web {

class WebHost final : public pacing::RealTimeHost {
 public:
  explicit WebHost(pixels::Appearance appearance = {});

 private:
  // --- pacing::RealTimeHost ---
  std::uint64_t RealNs() const override;
  // Lets the page run until the wait's end or, when it says so, the next key.
  void AwaitEvents(pc::Machine& machine, const pacing::EventWait& wait) override;
  void Present(pc::Machine& machine, pacing::BlinkPhase phase, bool keyWanted) override;
  // A steady screen, and the last one, blink nowhere: no timer wakes for them.
  pacing::Blinking Blinks() const override { return Ended() || steady_ ? pacing::Blinking::Nothing : blinks_; }
  void Sound(pc::Machine& machine, const pacing::Tone& tone) override;
  bool Open(pc::Machine& machine) override;
  // The last screen stays, and the page says how the run ended.
  void Close(pc::Machine& machine, const pacing::Ending& ending) override;

  void Draw(const pixels::Changes& changes);
  void Deliver(pc::Machine& machine);

  double startMs_ = 0;
  pixels::Renderer renderer_;
  std::vector<std::uint8_t> rgba_;
  pacing::Blinking blinks_ = pacing::Blinking::Nothing;  // what it shows that blinks
  bool steady_ = false;  // the page asks that nothing blink: the cursor and blinking text show steadily
};

}  // namespace hosts::web
