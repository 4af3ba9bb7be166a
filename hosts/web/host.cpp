#include "hosts/web/host.h"

#include <algorithm>
#include <chrono>

#include "hosts/web/keys.h"
#include "hosts/web/page.h"

namespace hosts::web {

namespace {

constexpr int RgbaBytes = 4;

}  // namespace

WebHost::WebHost(pixels::Appearance appearance)
    : startMs_(PageNowMs()), renderer_(appearance), rgba_(renderer_.image().rgb.size() / 3 * RgbaBytes, 0xFF) {
  const pixels::Geometry geometry = pixels::GeometryOf(appearance.look);
  PageScreen(geometry);
}

std::uint64_t WebHost::RealNs() const {
  const double ms = PageNowMs() - startMs_;
  return ms > 0 ? static_cast<std::uint64_t>(ms * 1e6) : 0;
}

void WebHost::Draw(const pixels::Changes& changes) {
  if (changes.Empty()) return;
  const pixels::Image& image = renderer_.image();
  const std::vector<std::uint8_t>& rgb = image.rgb;
  for (const pixels::CellPos& cell : changes.cells) {
    const pixels::Rect rect = pixels::CellRect(renderer_.appearance().look, cell);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      const std::size_t pixel =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(rect.x);
      for (int x = 0; x < rect.width; ++x) {
        const std::size_t p = pixel + static_cast<std::size_t>(x);
        std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(p * 3), 3,
                    rgba_.begin() + static_cast<std::ptrdiff_t>(p * RgbaBytes));
      }
    }
  }
  PageDraw(rgba_.data(), image.width, image.height, changes.bounds);
}

void WebHost::Present(pc::Machine& machine, pacing::BlinkPhase phase, bool keyWanted) {
  const pc::ScreenSnapshot screen = machine.Snapshot();
  Draw(renderer_.Render(screen, finalFrame_ ? pacing::BlinkPhase{} : phase));
  // Only the blink's phase moved on: nothing new to show the observers.
  if (shown_ && *shown_ == screen && keyWanted == shownKeyWanted_) return;
  blinks_ = pacing::WhatBlinks(screen);
  for (pc::Observer* observer : observers_) observer->Shown(screen, keyWanted, machine.NowNs());
  shown_ = screen;
  shownKeyWanted_ = keyWanted;
}

void WebHost::Deliver(pc::Machine& machine) {
  // The keys that came since the last look are one batch.
  std::vector<pc::Stroke> strokes;
  for (int packed = PageTakeKey(); packed >= 0; packed = PageTakeKey()) {
    const pc::Stroke stroke = UnpackStroke(packed);
    for (pc::Observer* observer : observers_) {
      if (stroke.kind == pc::Stroke::Kind::Break) observer->BreakDelivered(machine.NowNs());
      if (stroke.kind == pc::Stroke::Kind::Key || stroke.kind == pc::Stroke::Kind::Text) {
        observer->KeyDelivered(stroke.key, machine.NowNs());
      }
    }
    strokes.push_back(stroke);
  }
  machine.Deliver(strokes);
}

void WebHost::AwaitEvents(pc::Machine& machine, std::optional<std::uint64_t> untilNs, bool keyEnds) {
  double ms = -1;
  if (untilNs) {
    const std::uint64_t now = RealNs();
    ms = *untilNs > now ? static_cast<double>(*untilNs - now) / 1e6 : 0;
  }
  PageWait(ms, keyEnds);
  Deliver(machine);
}

void WebHost::Bell(pc::Machine& machine) {
  pacer_.BeforeSound(machine);
  PageBeep(pc::Machine::BellHz, static_cast<unsigned>(pc::Machine::BellToneMs));
}

void WebHost::Speaker(pc::Machine& machine, unsigned hz) {
  if (hz != 0) pacer_.BeforeSound(machine);
  PageTone(hz);
}

void WebHost::ProgramEnded(pc::Machine& machine, int) {
  finalFrame_ = true;
  pacer_.Present(machine);
}

void WebHost::Finish(pc::Machine& machine, int exitCode, const std::string& report) {
  finalFrame_ = true;
  pacer_.Present(machine);
  PageTone(0);
  PageEnded(exitCode, report);
}

}  // namespace hosts::web
