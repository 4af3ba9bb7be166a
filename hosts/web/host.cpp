#include "hosts/web/host.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "hosts/web/keys.h"
#include "hosts/web/page.h"

namespace pc::web {

namespace {

// A program that only keeps testing for a key is waiting for one: the page
// sleeps this long between its tests, as a key still wakes it at once.
constexpr std::uint64_t SpinWaitNs = 50'000'000;
// The PC's beep: 896 Hz (the timer divided by 1331), for most of the
// bell's time, so that two bells in a row are heard as two.
constexpr unsigned BellHz = 896;
constexpr std::uint64_t BellToneMs = Machine::BellMs - 50;
constexpr int RgbaBytes = 4;

std::chrono::nanoseconds Ns(std::uint64_t ns) { return std::chrono::nanoseconds(static_cast<std::int64_t>(ns)); }

bool Blinks(const ScreenSnapshot& screen) {
  if (screen.cursorVisible) return true;
  for (std::size_t i = 0; i < ScreenBytes; i += 2) {
    if ((screen.cells[i + 1] & 0x80) != 0 && ShowsGlyph(screen.cells[i])) return true;
  }
  return false;
}

}  // namespace

WebHost::WebHost(ScreenGuide guide)
    : startMs_(PageNowMs()),
      rgba_(renderer_.image().rgb.size() / 3 * RgbaBytes, 0xFF),
      announcer_(std::move(guide)) {}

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

void WebHost::UpdateText(const ScreenSnapshot& screen) {
  for (int row = 0; row < ScreenRows; ++row) {
    std::string text = RowText(screen, row);
    if (text == rows_[static_cast<std::size_t>(row)]) continue;
    PageSetRow(row, text);
    rows_[static_cast<std::size_t>(row)] = std::move(text);
  }
}

void WebHost::Present(Machine& machine, Waiting waiting) {
  const ScreenSnapshot screen = machine.Snapshot();
  const pixels::BlinkPhase phase = finalFrame_ ? pixels::BlinkPhase{} : pixels::PhaseAt(Ns(RealNs()));
  Draw(renderer_.Render(screen, phase));
  // Only the blink's phase moved on: nothing new to read or to say.
  if (shown_ && *shown_ == screen && waiting == shownWaiting_) return;
  if (!shown_ || shown_->cells != screen.cells) UpdateText(screen);
  blinking_ = Blinks(screen);
  for (const std::string& line : announcer_.Observe(screen, waiting)) PageAnnounce(line);
  if (const std::optional<FieldView> field = announcer_.TakeField()) PageShowField(FieldJson(*field));
  shown_ = screen;
  shownWaiting_ = waiting;
}

void WebHost::Deliver(Machine& machine) {
  for (int packed = PageTakeKey(); packed >= 0; packed = PageTakeKey()) {
    const Stroke stroke = UnpackStroke(packed);
    if (stroke.kind == Stroke::Kind::Break) {
      announcer_.Break();
    } else if (stroke.kind != Stroke::Kind::None) {
      for (const std::string& line : announcer_.Typed(stroke.key.ch)) PageAnnounce(line);
    }
    machine.Deliver(stroke);
  }
}

void WebHost::Pump(Machine& machine, std::optional<std::uint64_t> deadlineNs, bool keyWakes) {
  std::optional<std::uint64_t> wakeNs = deadlineNs;
  if (blinking_ && !finalFrame_) {
    const auto next = static_cast<std::uint64_t>(pixels::NextPhaseChange(Ns(RealNs())).count());
    wakeNs = wakeNs ? std::min(*wakeNs, next) : next;
  }
  double ms = -1;
  if (wakeNs) {
    const std::uint64_t now = RealNs();
    ms = *wakeNs > now ? static_cast<double>(*wakeNs - now) / 1e6 : 0;
  }
  PageWait(ms, keyWakes);
  Deliver(machine);
  if (blinking_) Present(machine, keyWakes ? Waiting::Key : Waiting::Other);
}

void WebHost::CatchUp(Machine& machine) { machine.CatchUp(RealNs()); }

void WebHost::WaitUntil(Machine& machine, std::uint64_t untilNs) {
  Present(machine, Waiting::Other);
  while (RealNs() < untilNs) Pump(machine, untilNs, false);
}

void WebHost::Idle(Machine& machine) {
  // Nothing moved the machine's clock since the last key test: the program does nothing but test.
  const bool spinning = machine.NowNs() == lastIdleClockNs_;
  Present(machine, Waiting::Key);
  Pump(machine, RealNs() + (spinning ? SpinWaitNs : 0), true);
  CatchUp(machine);
  lastIdleClockNs_ = machine.NowNs();
}

void WebHost::WaitForKey(Machine& machine) {
  Present(machine, Waiting::Key);
  while (machine.PendingKeys() == 0 && !machine.BreakPending()) Pump(machine, std::nullopt, true);
  CatchUp(machine);
}

void WebHost::Busy(Machine& machine) {
  Present(machine, Waiting::Other);
  while (RealNs() < machine.NowNs()) Pump(machine, machine.NowNs(), false);
}

void WebHost::Bell(Machine& machine) {
  Present(machine, Waiting::Other);  // what the program wrote before the bell is seen while it sounds
  PageBeep(BellHz, static_cast<unsigned>(BellToneMs));
}

void WebHost::Speaker(Machine& machine, unsigned hz) {
  if (hz != 0) Present(machine, Waiting::Other);
  PageTone(hz);
}

void WebHost::ProgramEnded(Machine& machine, int) {
  finalFrame_ = true;
  Present(machine, Waiting::Other);
}

void WebHost::Finish(Machine& machine, int exitCode, const std::string& report) {
  finalFrame_ = true;
  Present(machine, Waiting::Other);
  PageTone(0);
  PageEnded(exitCode, report);
}

}  // namespace pc::web
