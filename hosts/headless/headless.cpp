// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/headless/headless.h"

#include "hosts/keyboard/keytable.h"
#include "hosts/pacing/pacer.h"
#include "pc/keys.h"

namespace hosts {

namespace {
// Plays a scripted user against the machine: the Type and Press families append strokes to
// script_, Run starts the program, and the machine calls back through the Host methods, which show
// observers the screen and hand strokes over. Untimed entries go out when the program looks for a
// key, timed ones once the clock reaches them. The queue is strictly in order, so an entry at the
// front holds back those behind it, even ones already due.
std::uint64_t MsToNs(double ms) { return static_cast<std::uint64_t>(ms * 1e6); }

pc::MachineConfig Recorded(pc::MachineConfig config, HeadlessPc::Recording recording) {
  // Overrides whatever recordEvents the caller's config held.
  config.recordEvents = recording == HeadlessPc::Recording::Events;
  return config;
}
}  // namespace

HeadlessPc::HeadlessPc(pc::MachineConfig config, Recording recording) : machine_(*this, Recorded(config, recording)) {}

HeadlessPc& HeadlessPc::Type(std::string_view text) {
  for (const char c : text) script_.push_back({std::nullopt, keyboard::Typed(static_cast<std::uint8_t>(c))});
  return *this;
}

HeadlessPc& HeadlessPc::Press(pc::Key key) {
  script_.push_back({std::nullopt, pc::Stroke::Of(key)});
  return *this;
}

HeadlessPc& HeadlessPc::PressExtended(std::uint8_t scan) { return Press(pc::ExtendedKey(scan)); }

HeadlessPc& HeadlessPc::Break() {
  script_.push_back({std::nullopt, pc::Stroke::Break()});
  return *this;
}

HeadlessPc& HeadlessPc::TypeAt(double ms, std::string_view text) {
  // The whole text shares one moment, so its keys can arrive as a single batch.
  for (const char c : text) script_.push_back({MsToNs(ms), keyboard::Typed(static_cast<std::uint8_t>(c))});
  return *this;
}

HeadlessPc& HeadlessPc::PressAt(double ms, pc::Key key) {
  script_.push_back({MsToNs(ms), pc::Stroke::Of(key)});
  return *this;
}

HeadlessPc& HeadlessPc::BreakAt(double ms) {
  script_.push_back({MsToNs(ms), pc::Stroke::Break()});
  return *this;
}

int HeadlessPc::Run(const std::function<void()>& entry) { return machine_.Run(entry); }

std::uint8_t HeadlessPc::CharAt(int column, int row) const { return machine_.Snapshot().CharAt(column - 1, row - 1); }

std::uint8_t HeadlessPc::AttrAt(int column, int row) const { return machine_.Snapshot().AttrAt(column - 1, row - 1); }

std::string HeadlessPc::Text(int column, int row, int length) const {
  const pc::ScreenSnapshot screen = machine_.Snapshot();
  std::string text;
  // Clipped at the right edge: Text(75, 1, 10) gives the 6 characters of columns 75 to 80.
  for (int i = 0; i < length && column + i <= pc::ScreenColumns; ++i)
    text.push_back(static_cast<char>(screen.CharAt(column + i - 1, row - 1)));
  return text;
}

std::string HeadlessPc::Row(int row) const { return Text(1, row, pc::ScreenColumns); }

std::vector<Tone> HeadlessPc::Tones() const {
  std::vector<Tone> tones;
  for (const pc::Event& e : machine_.Events().events) {
    const double ms = static_cast<double>(e.timeNs) / 1e6;
    if (e.kind == pc::EventKind::SpeakerOn) {
      tones.push_back({e.value, ms, 0});
    } else if (e.kind == pc::EventKind::SpeakerOff && !tones.empty() && tones.back().durationMs == 0) {
      // On at 100 ms and off at 350 ms gives 250; a tone with no off event after it keeps duration
      // 0.
      tones.back().durationMs = ms - tones.back().startMs;
    }
  }
  return tones;
}

// The front entry of the script happens now.
void HeadlessPc::Deliver() {
  // Copied before the pop, because the stroke is still needed after its entry is gone.
  const Entry entry = script_.front();
  script_.pop_front();
  observers_.Delivered(machine_, {&entry.stroke, 1});
  machine_.Deliver(entry.stroke);
}

bool HeadlessPc::ScriptLeft() {
  // The callback may add entries, so emptiness is tested again afterwards.
  if (script_.empty() && more_) more_();
  return !script_.empty();
}

// Timed entries whose moment has come happen, in script order, as one batch.
void HeadlessPc::DeliverDue() {
  std::vector<pc::Stroke> due;
  while (!script_.empty()) {
    const std::optional<std::uint64_t> at = script_.front().atNs;
    // An untimed entry stops the batch too: it waits for the program to look for a key.
    if (!at || *at > machine_.NowNs()) break;
    due.push_back(script_.front().stroke);
    script_.pop_front();
  }
  if (due.empty()) return;
  observers_.Delivered(machine_, due);
  machine_.Deliver(due);
}

void HeadlessPc::WaitUntil(pc::Machine&, std::uint64_t) {
  observers_.Shown(machine_, false);
  idleTests_ = 0;
  // Runs before DeliverDue, so a key the callback adds for this moment can still arrive in this
  // wait.
  if (delay_) delay_();
  DeliverDue();
}

void HeadlessPc::SyncPoint(pc::Machine&) {
  observers_.Shown(machine_, false);
  DeliverDue();
}

// A key test found nothing: the next untimed key is typed now; a timed one
// comes nearer as the program keeps testing. With the script used up, a
// program that only keeps testing is waiting for a key, and halts.
void HeadlessPc::KeyTestFoundNothing(pc::Machine&) {
  observers_.Shown(machine_, true);
  if (!ScriptLeft()) {
    // Only tests in a row count: a delay or a remaining entry sets the count back to 0.
    if (++idleTests_ >= IdleTestsBeforeHalt) machine_.Halt();
    return;
  }
  idleTests_ = 0;
  if (!script_.front().atNs) {
    Deliver();
    return;
  }
  // One millisecond per failed test, so a key timed 5 ms ahead arrives by the fifth.
  machine_.CatchUp(machine_.NowNs() + 1'000'000);
  DeliverDue();
}

void HeadlessPc::WaitForKey(pc::Machine&) {
  observers_.Shown(machine_, true);
  if (!ScriptLeft()) machine_.Halt();
  if (const auto at = script_.front().atNs) machine_.CatchUp(*at);
  Deliver();
  // With TypeAt(50, "ab") the wait jumps to 50 ms, Deliver hands over a, and this call b.
  DeliverDue();
}

void HeadlessPc::Bell(pc::Machine&) {
  observers_.Shown(machine_, false);
  observers_.Sounded(pc::Machine::BellHz, machine_.NowNs());
  // The end is announced at once with a later time stamp; nothing here waits for it.
  observers_.Sounded(0, machine_.NowNs() + pc::Machine::BellToneMs * 1'000'000);
  if (bell_) bell_();
}

void HeadlessPc::Speaker(pc::Machine&, unsigned hz) {
  observers_.Shown(machine_, false);
  observers_.Sounded(hz, machine_.NowNs());
}

void HeadlessPc::ProgramEnded(pc::Machine&, int) {
  observers_.Shown(machine_, false);
  ended_ = true;
}

}  // namespace hosts
