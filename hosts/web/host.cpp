// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/web/host.h"

#include <chrono>

#include "hosts/web/keys.h"
#include "hosts/web/page.h"

namespace hosts::web {

namespace {

constexpr int RgbaBytes = 4;

}  // namespace

WebHost::WebHost(pixels::Appearance appearance)
    : startMs_(PageNowMs()),
      renderer_(appearance),
      rgba_(renderer_.image().rgb.size() / 3 * RgbaBytes, 0xFF),
      steady_(PageSteady()) {
  const pixels::Geometry geometry = pixels::GeometryOf(appearance.look);
  PageScreen(geometry);
}

// Counts from construction. A difference of zero or less gives 0, since a negative double has no
// valid unsigned conversion.
std::uint64_t WebHost::RealNs() const {
  const double ms = PageNowMs() - startMs_;
  return ms > 0 ? static_cast<std::uint64_t>(ms * 1e6) : 0;
}

void WebHost::Draw(const pixels::Changes& changes) {
  if (changes.Empty()) return;
  const pixels::Image& image = renderer_.image();
  // Plain pointers: the page's build, optimised for size, would call the
  // iterators' operators for every byte of every pixel.
  const std::uint8_t* rgb = image.rgb.data();
  std::uint8_t* rgba = rgba_.data();
  for (const pixels::CellPos& cell : changes.cells) {
    const pixels::Rect rect = pixels::CellRect(renderer_.appearance().look, cell);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      const std::size_t pixel =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(rect.x);
      const std::uint8_t* from = rgb + pixel * 3;
      std::uint8_t* to = rgba + pixel * RgbaBytes;
      for (int x = 0; x < rect.width; ++x, from += 3, to += RgbaBytes) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
      }
    }
  }
  PageDraw(rgba_.data(), image.width, image.height, changes.bounds);
}

void WebHost::Present(pc::Machine& machine, pacing::BlinkPhase phase, bool) {
  const pc::ScreenSnapshot screen = machine.Snapshot();
  // The blink's shown half, held, is the steady screen.
  Draw(renderer_.Render(screen, Ended() || steady_ ? pacing::BlinkPhase{} : phase));
  blinks_ = pacing::WhatBlinks(screen);
}

void WebHost::Deliver(pc::Machine& machine) {
  // The keys that came since the last look are one batch.
  std::vector<pc::Stroke> strokes;
  for (int packed = PageTakeKey(); packed >= 0; packed = PageTakeKey()) strokes.push_back(UnpackStroke(packed));
  HandOver(machine, strokes);
}

void WebHost::AwaitEvents(pc::Machine& machine, const pacing::EventWait& wait) {
  PageWait(wait.timeoutNs ? static_cast<double>(*wait.timeoutNs) / 1e6 : -1, wait.keyEnds);
  // The page may have asked for a steady screen, or for the blink again,
  // while the program waited: shown at once.
  if (const bool steady = PageSteady(); steady != steady_) {
    steady_ = steady;
    Present(machine, Phase(), false);
  }
  Deliver(machine);
}

// The page's beep plays the bell's whole tone; its speaker holds a tone
// until told otherwise.
void WebHost::Sound(pc::Machine&, const pacing::Tone& tone) {
  if (tone.untilNs) {
    PageBeep(tone.hz, static_cast<unsigned>((*tone.untilNs - tone.atNs) / 1'000'000));
  } else {
    PageTone(tone.hz);
  }
}

bool WebHost::Open(pc::Machine&) {
  startMs_ = PageNowMs();
  return true;
}

void WebHost::Close(pc::Machine&, const pacing::Ending& ending) {
  PageTone(0);
  PageEnded(ending.exitCode, ending.report);
}

}  // namespace hosts::web
