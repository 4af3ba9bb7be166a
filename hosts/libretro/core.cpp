// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/libretro/core.h"

#include <algorithm>
#include <utility>

#include "hosts/pacing/blink.h"

namespace hosts::libretro {

namespace {

// A frame is 29,868 character clocks. The rate is held as clocks in 8 s because 14,318,180 / 8 is
// not a whole number, and the frame times must come from integers alone.
constexpr std::uint64_t CharClocksPerFrame = 262 * 114;
constexpr std::uint64_t CharClocksPerSecond8 = 14'318'180;  // character clocks in 8 s
constexpr std::uint64_t EightSecondsNs = 8'000'000'000ULL;

// The record's format: a magic and version, then unsigned LEB128 numbers.
constexpr std::uint8_t Magic[4] = {'V', 'R', 'C', '1'};

// Seven bits go out at a time, lowest first, with the top bit set while more follow: 300 becomes
// 0xAC 0x02. The test stands at the loop's end so that 0 still writes one byte.
void Put(std::vector<std::uint8_t>& out, std::uint64_t value) {
  do {
    std::uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value != 0) byte |= 0x80;
    out.push_back(byte);
  } while (value != 0);
}

// A failure sticks: nothing sets ok back to true, so Parse can read several numbers and test once.
struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  bool ok = true;
  std::uint64_t Get() {
    std::uint64_t value = 0;
    // Ten bytes at most, enough for 64 bits; input that runs out or goes on longer fails and reads
    // as 0.
    for (int shift = 0; shift < 64; shift += 7) {
      if (at >= bytes.size()) break;
      const std::uint8_t byte = bytes[at++];
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value;
    }
    ok = false;
    return 0;
  }
  // A count of things at least minBytes long each, that the rest can hold.
  std::size_t Count(std::size_t minBytes) {
    const std::uint64_t n = Get();
    // The count is held against the bytes left before Parse sizes a vector by it: with 10 left and
    // minBytes 3, at most 3 pass. A failed count is 0, so loops over it do not run.
    if (n > (bytes.size() - std::min(at, bytes.size())) / minBytes) ok = false;
    return ok ? static_cast<std::size_t>(n) : 0;
  }
};

}  // namespace

std::uint64_t FrameStartNs(std::uint64_t frame) {
  // The first moment whose character clock has reached the frame's first.
  const std::uint64_t clocks = frame * CharClocksPerFrame;
  // Splitting off whole 8 s spans keeps the product within 64 bits; clocks * EightSecondsNs would
  // overflow after some 77,000 frames. The remainder is rounded up: frame 1 starts at 16,688,154.5
  // ns, given as 16,688,155.
  const std::uint64_t whole = clocks / CharClocksPerSecond8;
  const std::uint64_t part = clocks % CharClocksPerSecond8;
  return whole * EightSecondsNs + (part * EightSecondsNs + CharClocksPerSecond8 - 1) / CharClocksPerSecond8;
}

std::uint64_t FrameStartSample(std::uint64_t frame) {
  const std::uint64_t ns = FrameStartNs(frame);
  // Rounded down from the run's start, not frame by frame, so a frame's length is the difference
  // of two starts (801 or 802 samples) and the rounding never adds up.
  return ns / 1'000'000'000 * SampleRate + ns % 1'000'000'000 * SampleRate / 1'000'000'000;
}

// --- the record ---

std::vector<std::uint8_t> Record::Serialised() const {
  std::vector<std::uint8_t> out(std::begin(Magic), std::end(Magic));
  Put(out, chosen.size());
  for (const std::string& value : chosen) {
    Put(out, value.size());
    out.insert(out.end(), value.begin(), value.end());
  }
  Put(out, timeOfDayMs);
  Put(out, frames);
  Put(out, keys.size());
  std::uint64_t lastFrame = 0;
  for (const Keys& k : keys) {
    // Frames are stored as distances, so keys at frames 100 and 103 write 100 and 3. This needs
    // keys in ascending order, which Step gives by appending.
    Put(out, k.frame - lastFrame);
    lastFrame = k.frame;
    Put(out, k.strokes.size());
    for (const pc::Stroke& s : k.strokes) {
      out.push_back(static_cast<std::uint8_t>(s.kind));
      out.push_back(s.key.scan);
      out.push_back(s.key.ch);
    }
  }
  return out;
}

std::optional<Record> Record::Parse(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof Magic || !std::equal(std::begin(Magic), std::end(Magic), bytes.begin())) return {};
  Reader in{bytes, sizeof Magic};
  Record record;
  record.chosen.resize(in.Count(1));
  for (std::string& value : record.chosen) {
    const std::size_t length = in.Count(1);
    if (!in.ok) return {};
    value.assign(bytes.begin() + static_cast<std::ptrdiff_t>(in.at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(in.at + length));
    in.at += length;
  }
  record.timeOfDayMs = in.Get();
  record.frames = in.Get();
  record.keys.resize(in.Count(2));
  std::uint64_t frame = 0;
  for (Keys& k : record.keys) {
    frame += in.Get();
    k.frame = frame;
    k.strokes.resize(in.Count(3));
    for (pc::Stroke& s : k.strokes) {
      // These three bytes are read without a bounds check because Count(3) has already found room
      // for every stroke. The kind is tested before it becomes an enum value.
      const std::uint8_t kind = bytes[in.at];
      if (kind > static_cast<std::uint8_t>(pc::Stroke::Kind::Break)) return {};
      s.kind = static_cast<pc::Stroke::Kind>(kind);
      s.key = {bytes[in.at + 1], bytes[in.at + 2]};
      in.at += 3;
    }
    if (!in.ok || k.frame >= record.frames) return {};  // keys come before the frame they went into ends
  }
  // Leftover bytes are refused too, so the caller must pass exactly the record's length, without
  // the padding of a saved state's block.
  if (!in.ok || in.at != bytes.size()) return {};
  return record;
}

// --- the core ---

Core::Core(const Program& program, Record record) : program_(program), record_(std::move(record)) {
  // Missing or unknown choices take the option's default.
  record_.chosen.resize(program_.options.size());
  for (std::size_t i = 0; i < program_.options.size(); ++i) {
    const std::vector<std::string>& values = program_.options[i].values;
    // The default replaces the bad choice in the record itself, so a saved state holds the values
    // really used. Each option needs at least one value for front().
    if (std::find(values.begin(), values.end(), record_.chosen[i]) == values.end()) record_.chosen[i] = values.front();
  }
  setup_ = program_.configure(record_.chosen);
  setup_.config.timeOfDayStartMs = record_.timeOfDayMs;
  renderer_.SetAppearance(setup_.appearance);
  if (program_.watcher) watcher_ = program_.watcher();
  // The watcher joins before the machine starts, so it misses nothing of the run.
  if (watcher_) observers_.Add(*watcher_);
  machine_ = std::make_unique<pc::Machine>(*this, setup_.config);
  machine_->Start(program_.entry);
}

Core::~Core() {
  closing_ = true;
  // The machine goes first, while the wave and observers its callbacks use still exist; left to
  // member order, those would be destroyed before it.
  machine_.reset();
}

pixels::Geometry Core::Geometry() const { return pixels::GeometryOf(setup_.appearance.look); }

// What the program wrote before a sound is seen while it sounds.
void Core::Bell(pc::Machine& machine) {
  const std::uint64_t now = machine.NowNs();
  const std::uint64_t end = now + pc::Machine::BellToneMs * 1'000'000;
  wave_.Set(pc::Machine::BellHz, now);
  // The tone's end is set ahead, at its own machine time; a frequency of 0 is silence.
  wave_.Set(0, end);
  observers_.Shown(machine, false);
  observers_.Sounded(pc::Machine::BellHz, now);
  observers_.Sounded(0, end);
}

void Core::Speaker(pc::Machine& machine, unsigned hz) {
  wave_.Set(hz, machine.NowNs());
  observers_.Shown(machine, false);
  observers_.Sounded(hz, machine.NowNs());
}

void Core::ProgramEnded(pc::Machine& machine, int exitCode) {
  ended_ = true;
  // An end caused by the core's own destruction sets ended_ but is not reported to the observers.
  if (closing_) return;
  observers_.Shown(machine, false);
  observers_.Ended(exitCode);
}

void Core::Step(std::span<const pc::Stroke> strokes, std::int16_t* samples) {
  const std::uint64_t frame = record_.frames;
  if (!strokes.empty()) {
    // Keys are filed under the frame about to run, before frames is raised, which keeps the rule
    // Parse checks. A frame without keys adds no entry.
    record_.keys.push_back({frame, {strokes.begin(), strokes.end()}});
    observers_.Delivered(*machine_, strokes);
    machine_->Deliver(strokes);
  }
  const std::uint64_t endNs = FrameStartNs(frame + 1);
  try {
    const pc::Step step = machine_->RunUntil(endNs);
    // The player's time passes while the program waits for a key, as it does in real time.
    keyWanted_ = step.kind == pc::Step::Kind::Key;
    // If the program ended during RunUntil, ProgramEnded has already shown the last screen.
    if (!ended_) observers_.Shown(*machine_, keyWanted_);
    if (keyWanted_) machine_->CatchUp(endNs);
    if (step.kind == pc::Step::Kind::Ended) ended_ = true;
  } catch (...) {  // an internal error ends the program; the frontend is told as for an end
    ended_ = true;
  }
  const std::size_t count = FrameStartSample(frame + 1) - FrameStartSample(frame);
  // An idle wave stays idle and silent whether or not its samples are
  // computed, and its later tones are timed from when they come.
  if (samples != nullptr) {
    wave_.Fill(samples, count);
  } else if (!wave_.Idle()) {
    // In a replay nobody hears these samples, but a sounding wave must still be moved through them
    // to continue at the right point afterwards.
    mono_.resize(count);
    wave_.Fill(mono_.data(), count);
  }
  ++record_.frames;
}

void Core::RunFrame(std::span<const pc::Stroke> strokes, const Output& output) {
  if (watcher_ && !std::exchange(live_, true)) watcher_->CaughtUp();
  // Both values are taken before Step, which raises record_.frames.
  const std::uint64_t frame = record_.frames;
  const std::size_t count = FrameStartSample(frame + 1) - FrameStartSample(frame);
  mono_.resize(count);
  // After the end, frames still run and count, but keys are dropped and so not recorded.
  Step(ended_ ? std::span<const pc::Stroke>{} : strokes, mono_.data());

  const pixels::Changes& changes = renderer_.Render(machine_->Snapshot(), pacing::PhaseAtFrame(frame));
  const pixels::Image& image = renderer_.image();
  const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (pixels_.size() != pixels) pixels_.assign(pixels, 0);
  const pixels::Rect& r = changes.bounds;
  // Only the changed rectangle is converted; the rest of pixels_ keeps the earlier frames'
  // picture.
  for (int y = r.y; y < r.y + r.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    for (int x = r.x; x < r.x + r.width; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x);
      const std::uint8_t* rgb = &image.rgb[at * 3];
      // Red, green and blue of 0xAA, 0x55, 0x00 pack to 0x00AA5500.
      pixels_[at] = static_cast<std::uint32_t>(rgb[0]) << 16 | static_cast<std::uint32_t>(rgb[1]) << 8 | rgb[2];
    }
  }
  if (output.video) output.video(output.dupes && changes.Empty() ? nullptr : pixels_.data(), image.width, image.height);

  stereo_.resize(count * 2);
  for (std::size_t i = 0; i < count; ++i) stereo_[2 * i] = stereo_[2 * i + 1] = mono_[i];
  if (output.audio) output.audio(stereo_.data(), count);
}

std::unique_ptr<Core> Core::Replayed(const Program& program, const Record& record) {
  Record start = record;
  start.frames = 0;
  start.keys.clear();
  // The new core starts with an empty record, and Step fills it again as the old keys are played.
  // As RunFrame is not used, live_ stays false and the watcher's CaughtUp waits for the first live
  // frame.
  auto core = std::make_unique<Core>(program, start);
  std::size_t next = 0;
  while (core->record_.frames < record.frames) {
    std::span<const pc::Stroke> strokes;
    if (next < record.keys.size() && record.keys[next].frame == core->record_.frames)
      strokes = record.keys[next++].strokes;
    core->Step(core->ended_ ? std::span<const pc::Stroke>{} : strokes, nullptr);
  }
  return core;
}

}  // namespace hosts::libretro
