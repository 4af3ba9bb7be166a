// The browser host: the virtual PC in a web page.
//
// The machine's clock follows the page's clock. A delay waits until its
// deadline and a key read sleeps until the page's next key; either way the
// browser runs meanwhile, while Asyncify keeps the program's stack aside.
// A wait that ended late does not move the machine's clock on: a tab the
// browser slowed down runs the delays it missed at once when it wakes, so
// the game keeps to real time (a marking sweep is over when the player
// comes back). Only waiting for a key catches the clock up.
//
// Nothing runs while the game waits but a timer for the next change of the
// blink, when the screen shows something that blinks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/pixels/pixels.h"
#include "hosts/web/reader.h"
#include "pc/host.h"

namespace pc::web {

class WebHost final : public Host {
 public:
  // guide: the game's texts and places, for the screen reader.
  explicit WebHost(ScreenGuide guide);

  void WaitUntil(Machine& machine, std::uint64_t untilNs) override;
  void Idle(Machine& machine) override;
  void WaitForKey(Machine& machine) override;
  void Busy(Machine& machine) override;
  void Bell(Machine& machine) override;
  void Speaker(Machine& machine, unsigned hz) override;
  void ProgramEnded(Machine& machine, int exitCode) override;

  // After the run: the last screen stays, and the page says how it ended
  // (report is the exit report's line, or empty).
  void Finish(Machine& machine, int exitCode, const std::string& report);

 private:
  std::uint64_t RealNs() const;
  void Present(Machine& machine, Waiting waiting);
  void Draw(const pixels::Changes& changes);
  void UpdateText(const ScreenSnapshot& screen);
  // Lets the page run until deadlineNs (real time) or, when keyWakes, the
  // next key, but no longer than the blink's next change while something blinks.
  void Pump(Machine& machine, std::optional<std::uint64_t> deadlineNs, bool keyWakes);
  void Deliver(Machine& machine);
  void CatchUp(Machine& machine);

  double startMs_ = 0;
  pixels::Renderer renderer_;
  std::vector<std::uint8_t> rgba_;
  Announcer announcer_;
  std::array<std::string, ScreenRows> rows_;
  std::optional<ScreenSnapshot> shown_;  // the screen as last read
  Waiting shownWaiting_ = Waiting::Other;
  bool blinking_ = false;  // it shows something that blinks
  bool finalFrame_ = false;
  std::uint64_t lastIdleClockNs_ = 0;
};

}  // namespace pc::web
