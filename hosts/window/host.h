// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The window host: the virtual PC in a desktop window, through SDL2.
//
// The screen is drawn by the pixel renderer into a texture, only where
// cells changed, and shown at the largest whole scale that fits, centred on
// black. Keys go through the PC keyboard table; the speaker is a square
// wave on the machine's clock. The waits are the pacing's
// (hosts/pacing/pacer.h), in SDL's event wait: every wait wakes for the
// next event, delay end, key repeat or change of what blinks, never more often.
//
//   pc::window::WindowHost host(options, {255, ExitReportLine(255) + "\n"});
//   pc::Machine machine(host, config);
//   if (!host.Start(machine)) return 2;
//   ... host.Finish(machine, {code, report, code != 0});
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "hosts/pacing/pacer.h"
#include "hosts/pixels/pixels.h"
#include "hosts/window/audio.h"
#include "hosts/window/keyinput.h"
#include "hosts/window/options.h"
#include "pc/host.h"

namespace hosts::window {

class WindowHost final : public pacing::RealTimeHost {
 public:
  // lostDisplay: how the program ends when the display goes away under
  // it, for which the program itself can do nothing more (its exit code,
  // and the exit report's line for standard error).
  WindowHost(const Options& options, pacing::Ending lostDisplay);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

 private:
  // --- pacing::RealTimeHost ---
  std::uint64_t RealNs() const override;
  void AwaitEvents(pc::Machine& machine, const pacing::EventWait& wait) override;
  void Present(pc::Machine& machine, pacing::BlinkPhase phase, bool keyWanted) override;
  pacing::Blinking Blinks() const override { return blinks_; }
  // The square wave, on the machine's clock.
  void Sound(pc::Machine& machine, const pacing::Tone& tone) override;
  // Opens the window and the audio device. False, said on standard error,
  // if there is no display to open a window on; the message says which
  // display and why.
  bool Open(pc::Machine& machine) override;
  // With ending.keepShown the last screen stays, under a title that says
  // so, until a key or the close button (not when a signal from outside
  // ended it, nor when the machine was stopped because the program did not
  // end).
  void Close(pc::Machine& machine, const pacing::Ending& ending) override;
  // The held key's next repeat.
  std::optional<std::uint64_t> OwnDeadlineNs() const override { return keys_.NextRepeatNs(); }

  // SDL and the window: an empty text, or what went wrong.
  std::string OpenWindow();
  void Draw(const pc::Machine& machine, pacing::BlinkPhase phase);
  void DrawOnSurface(const pixels::Changes& changes);
  // Sleeps in the event wait until an event or the end of the wait, and acts on what came.
  void WaitForEvents(const pacing::EventWait& wait);
  void Handle(const SDL_Event& event);
  // Hands the strokes that came, and the requests to end, to the machine.
  void Deliver(pc::Machine& machine);
  void ToggleFullScreen();

  Options options_;
  std::chrono::steady_clock::time_point start_;
  SDL_Window* window_ = nullptr;
  bool useRenderer_ = false;  // one of SDL's renderers draws, not the window's surface
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  pixels::Renderer pixels_;
  AudioOut audio_;
  KeyInput keys_;

  bool redraw_ = true;        // the window's content is lost (exposed, resized): draw it all
  int closes_ = 0;            // the close button (or a signal from outside), not yet handed on
  bool toldToQuit_ = false;   // a signal from outside: no lingering after the end
  bool keyDown_ = false;      // a key went down since the last look
  unsigned releasedKey_ = 0;  // the X key code of a release just before, if the last X event was one
  bool secondPress_ = false;  // the X event behind the next key-down is a press after a release
  pacing::Blinking blinks_ = pacing::Blinking::Cursor;

  pacing::Ending lostDisplay_;
};

}  // namespace hosts::window
