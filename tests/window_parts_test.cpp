// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The window host's parts that need no display: where the picture goes,
// desktop key events as PC keys, and the speaker's square wave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hosts/keyboard/keytable.h"
#include "hosts/sound/squarewave.h"
#include "hosts/window/displayname.h"
#include "hosts/window/keyinput.h"
#include "hosts/window/layout.h"

namespace {

using namespace hosts::window;
using hosts::sound::SquareWave;

TEST(WindowLayout, LargestWholeScaleCentredOrShrunkToFit) {
  using hosts::pixels::Look;
  struct Case {
    Look look;
    bool square;
    Size area;
    Placement expected;
  };
  const Case cases[] = {
      {Look::Colour, false, {640, 480}, {0, 0, 640, 480}},        // 4:3: 640x400 pixels each 1.2 tall
      {Look::Colour, true, {640, 400}, {0, 0, 640, 400}},         // square pixels
      {Look::Colour, false, {1920, 1080}, {320, 60, 1280, 960}},  // scale 2, centred
      {Look::Colour, true, {1920, 1080}, {320, 140, 1280, 800}},
      {Look::Colour, true, {1919, 1199}, {319, 199, 1280, 800}},  // one pixel short of 3: scale 2
      {Look::Colour, false, {700, 1000}, {30, 260, 640, 480}},
      {Look::Colour, false, {320, 1000}, {0, 380, 320, 240}},  // smaller than scale 1: shrunk, shape kept
      {Look::Colour, true, {1000, 200}, {340, 0, 320, 200}},
      {Look::Cga, false, {640, 480}, {0, 0, 640, 480}},               // 640x200, each line twice, on the same monitor
      {Look::Monochrome, false, {1920, 1080}, {240, 0, 1440, 1080}},  // 720x350 on a 4:3 monitor
      {Look::Monochrome, true, {1920, 1080}, {240, 190, 1440, 700}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Place(ShapeOf(c.look, c.square), c.area), c.expected)
        << int(c.look) << (c.square ? " square " : " 4:3 ") << c.area.width << "x" << c.area.height;
  }
}

// --- keys ---

// DISPLAY as Xlib reads it: a name the message can call malformed, and
// this machine's displays, whose socket the message looks at.
TEST(WindowDisplay, NamesAreReadAsXlibReadsThem) {
  const struct {
    const char* name;
    std::optional<std::string> host;  // nothing: not a display name
    int number;
  } cases[] = {
      {":0", "", 0},
      {":119", "", 119},
      {":1.0", "", 1},
      {"unix:3", "unix", 3},
      {"host:10.2", "host", 10},
      {"[::1]:4", "[::1]", 4},
      {"garbage", std::nullopt, 0},
      {":", std::nullopt, 0},
      {":x", std::nullopt, 0},
      {":1.", std::nullopt, 0},
      {":1.x", std::nullopt, 0},
      {"", std::nullopt, 0},
      {":99999999999", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseXDisplayName(c.name);
    ASSERT_EQ(parsed.has_value(), c.host.has_value()) << c.name;
    if (!parsed) continue;
    EXPECT_EQ(parsed->host, *c.host) << c.name;
    EXPECT_EQ(parsed->number, c.number) << c.name;
  }
}

// Only X is tried where only X is named, so that a display that cannot be
// opened is not followed by SDL's other drivers and their messages.
TEST(WindowDisplay, XAloneWhereOnlyDisplayIsSet) {
  const struct {
    const char* display;
    const char* wayland;
    const char* driver;
    std::optional<std::string> chosen;
  } cases[] = {
      {":0", nullptr, nullptr, "x11"},
      {":0", "", "", "x11"},
      {":0", "wayland-0", nullptr, std::nullopt},
      {nullptr, "wayland-0", nullptr, std::nullopt},
      {nullptr, nullptr, nullptr, std::nullopt},
      {":0", nullptr, "offscreen", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChosenVideoDriver(c.display, c.wayland, c.driver), c.chosen)
        << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " " << (c.driver ? c.driver : "-");
  }
}

TEST(WindowDisplay, TheMessageNamesTheDisplayShownEscaped) {
  EXPECT_EQ(NoDisplayMessage(nullptr, ""), "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
  EXPECT_EQ(NoDisplayMessage("\x1b]0;x\a", nullptr),
            "cannot open a window on the X display \"\\e]0;x\\a\": that is not an X display name "
            "such as :0");
  EXPECT_EQ(NoDisplayMessage("remote:0", nullptr),
            "cannot open a window on the X display \"remote:0\": its X server cannot be reached or "
            "refused the connection");
  // A display name of 100 kB is shown by its start.
  const std::string huge(100'000, 'x');
  EXPECT_LT(NoDisplayMessage(huge.c_str(), nullptr).size(), 300U);
}

using In = pc::Stroke;
In K(std::uint8_t scan, std::uint8_t ch = 0) { return {In::Kind::Key, {scan, ch}}; }
In T(std::uint8_t scan, std::uint8_t ch) { return {In::Kind::Text, {scan, ch}}; }  // typed text
const In Break = In::Break();

constexpr std::uint16_t A = 0x04, E = 0x08, N = 0x11, Z = 0x1D, Left = 0x50, Enter = 0x28, Pause = 0x48, LeftAlt = 0xE2;
using hosts::keyboard::Alt;
using hosts::keyboard::Ctrl;
using hosts::keyboard::NoModifier;
using hosts::keyboard::Shift;

TEST(WindowKeys, TextKeysTakeTheLayoutsCharacterOtherKeysTheirOwn) {
  KeyInput input;
  input.KeyDown(A, Shift, false, 0);
  EXPECT_TRUE(input.Take().empty());  // its character comes with the text
  input.Text("A", 0);
  input.KeyUp(A);
  input.KeyDown(Z, NoModifier, false, 0);  // a German layout's Y key
  input.Text("y", 0);
  input.KeyUp(Z);
  input.KeyDown(E, NoModifier, false, 0);
  input.Text("é", 0);
  input.KeyUp(E);
  input.Text("½", 0);  // from an input method, with no key
  input.Text("€", 0);  // not in code page 437: dropped
  input.KeyDown(Left, NoModifier, false, 0);
  input.KeyUp(Left);
  input.KeyDown(Enter, NoModifier, false, 0);
  input.KeyUp(Enter);
  const std::vector<In> expected = {T(0x1E, 'A'), T(0x2C, 'y'), T(0x12, 0x82), T(0, 0xAB), K(75), K(0x1C, 13)};
  EXPECT_EQ(input.Take(), expected);
}

TEST(WindowKeys, TextThatComesWithAPcKeyOfItsOwnIsDropped) {
  KeyInput input;
  input.KeyDown(LeftAlt, Alt, false, 0);
  input.KeyDown(N, Alt, false, 0);
  input.Text("n", 0);  // the desktop types the letter as well
  input.KeyUp(N);
  input.KeyDown(A, Ctrl, false, 0);  // no text comes with Ctrl-A ...
  input.KeyUp(A);
  input.Text("x", 0);  // ... so a later text is not dropped
  input.KeyDown(Pause, Ctrl, false, 0);
  const std::vector<In> expected = {K(0x31), K(0x1E, 1), T(0x2D, 'x'), Break};
  EXPECT_EQ(input.Take(), expected);
}

TEST(WindowKeys, TextThatIsNoUtf8TypesOnlyItsCharacters) {
  KeyInput input;
  input.Text("\xc3(", 0);          // a lead byte whose continuation is not one
  input.Text("\xe9t\xe9", 0);      // Latin-1, not UTF-8
  input.Text("\xed\xa0\x80!", 0);  // a surrogate
  input.Text("\xc3\xa9\xe2", 0);   // cut off after a character
  const std::vector<In> expected = {T(0x0A, '('), T(0x14, 't'), T(0x02, '!'), T(0, 0x82)};
  EXPECT_EQ(input.Take(), expected);
}

TEST(WindowKeys, HeldKeysRepeatAtThePcsPaceNotTheDesktops) {
  constexpr std::uint64_t Ms = 1'000'000;
  KeyInput input;
  input.KeyDown(A, NoModifier, false, 0);
  input.Text("a", 0);
  input.KeyDown(A, NoModifier, true, 30 * Ms);  // the desktop's own repeat, and its text
  input.Text("a", 30 * Ms);
  input.Repeat(499 * Ms);
  EXPECT_EQ(input.Take().size(), 1u);
  EXPECT_EQ(input.NextRepeatNs(), 500 * Ms);
  input.Repeat(600 * Ms);
  EXPECT_EQ(input.Take(), (std::vector<In>{T(0x1E, 'a'), T(0x1E, 'a')}));
  input.KeyUp(A);
  input.Repeat(2000 * Ms);
  EXPECT_TRUE(input.Take().empty());

  input.KeyDown(Left, NoModifier, false, 0);
  input.FocusLost();  // the desktop took the keyboard away: nothing is held
  input.Repeat(2000 * Ms);
  EXPECT_EQ(input.Take(), std::vector<In>{K(75)});
}

// --- the speaker ---

constexpr int Rate = 48000;
constexpr std::uint64_t MsNs = 1'000'000;

std::vector<std::int16_t> Play(SquareWave& wave, std::size_t samples, std::size_t chunk = 512) {
  std::vector<std::int16_t> out(samples);
  for (std::size_t at = 0; at < samples; at += chunk) wave.Fill(out.data() + at, std::min(chunk, samples - at));
  return out;
}

// Plays on after what was played: the changes set in between come late.
void PlayOn(SquareWave& wave, std::vector<std::int16_t>& played, std::size_t samples) {
  const std::vector<std::int16_t> more = Play(wave, samples);
  played.insert(played.end(), more.begin(), more.end());
}

// The tones in samples: where each starts and how long it sounds, and its
// pitch from its edges (its start, then every change of sign).
struct Burst {
  double startMs, lengthMs, hz;
};
std::vector<Burst> Bursts(const std::vector<std::int16_t>& samples) {
  std::vector<Burst> bursts;
  constexpr std::size_t Gap = Rate / 100;  // 10 ms of silence ends a tone
  for (std::size_t i = 0; i < samples.size();) {
    if (samples[i] == 0) {
      ++i;
      continue;
    }
    std::size_t last = i;
    std::size_t lastEdge = i;
    int halves = 0;
    std::size_t j = i + 1;
    for (; j < samples.size() && j - last < Gap; ++j) {
      if (samples[j] == 0) continue;
      if ((samples[j] > 0) != (samples[last] > 0)) {
        ++halves;
        lastEdge = j;
      }
      last = j;
    }
    const double edgesSeconds = static_cast<double>(lastEdge - i) / Rate;
    bursts.push_back({1000.0 * static_cast<double>(i) / Rate, 1000.0 * static_cast<double>(last + 1 - i) / Rate,
                      halves / 2.0 / edgesSeconds});
    i = j;
  }
  return bursts;
}

TEST(SquareWave, ToneLastsItsMachineTimeAtItsPitchWithSoftEdges) {
  SquareWave wave(Rate);
  wave.Set(220, 5000 * MsNs);  // machine time is far from audio time: only distances count
  wave.Set(0, 5200 * MsNs);
  const std::vector<std::int16_t> samples = Play(wave, Rate);
  const std::vector<Burst> bursts = Bursts(samples);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_NEAR(bursts[0].startMs, 1000 * SquareWave::LeadSeconds, 0.1);
  EXPECT_NEAR(bursts[0].lengthMs, 201, 0.5);  // and a millisecond's fade out
  EXPECT_NEAR(bursts[0].hz, 220, 0.5);
  // No click: the first and last samples are near silence, the middle at full strength.
  std::size_t first = 0;
  while (samples[first] == 0) ++first;
  std::size_t last = samples.size() - 1;
  while (samples[last] == 0) --last;
  EXPECT_LT(std::abs(samples[first]), SquareWave::Amplitude / 20);
  EXPECT_LT(std::abs(samples[last]), SquareWave::Amplitude / 20);
  EXPECT_GT(samples[first], 0);  // a tone starts on its rising half
  EXPECT_EQ(std::abs(samples[first + Rate / 10]), SquareWave::Amplitude);
  EXPECT_TRUE(wave.Idle());
}

TEST(SquareWave, TwoBellsAreTwoAndChunkingChangesNothing) {
  std::vector<std::vector<std::int16_t>> runs;
  for (const std::size_t chunk : {1, 37, 512, 4096}) {
    SquareWave wave(Rate);
    wave.Set(896, 0);
    wave.Set(0, 200 * MsNs);
    wave.Set(896, 250 * MsNs);
    wave.Set(0, 450 * MsNs);
    runs.push_back(Play(wave, Rate, chunk));
  }
  for (const auto& run : runs) EXPECT_EQ(run, runs[0]);
  const std::vector<Burst> bursts = Bursts(runs[0]);
  ASSERT_EQ(bursts.size(), 2u);
  EXPECT_NEAR(bursts[1].startMs - bursts[0].startMs, 250, 0.1);
  for (const Burst& burst : bursts) EXPECT_NEAR(burst.hz, 896, 5);
}

TEST(SquareWave, ABellThatComesLateSoundsWholeAndTheRestKeepTheirDistances) {
  SquareWave wave(Rate);
  wave.Set(896, 0);
  wave.Set(0, 200 * MsNs);
  std::vector<std::int16_t> samples = Play(wave, Rate * 4 / 10);
  // The machine was held up: the second bell comes after its moment (300 ms
  // into the sound) has been played, and a third follows on time after it.
  wave.Set(896, 250 * MsNs);
  wave.Set(0, 450 * MsNs);
  wave.Set(896, 500 * MsNs);
  wave.Set(0, 700 * MsNs);
  PlayOn(wave, samples, Rate);
  const std::vector<Burst> bursts = Bursts(samples);
  ASSERT_EQ(bursts.size(), 3u);
  EXPECT_NEAR(bursts[1].startMs, 400, 0.1);  // at once
  EXPECT_NEAR(bursts[2].startMs - bursts[1].startMs, 250, 0.1);
  for (const Burst& burst : bursts) EXPECT_NEAR(burst.lengthMs, bursts[0].lengthMs, 0.1);
}

TEST(SquareWave, AChangeLateWithinAToneTakesEffectAtOnceAndTheRunKeepsItsTimes) {
  // Four refused keys: one tone, the first key's end and the second's start
  // coming 50 ms after their moment (150 ms into the sound) was played.
  SquareWave wave(Rate);
  wave.Set(220, 0);
  std::vector<std::int16_t> samples = Play(wave, Rate / 5);
  wave.Set(0, 100 * MsNs);
  wave.Set(220, 100 * MsNs);
  wave.Set(0, 400 * MsNs);
  PlayOn(wave, samples, Rate);
  const std::vector<Burst> bursts = Bursts(samples);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_NEAR(bursts[0].lengthMs, 401, 0.5);  // it ends on time, as if nothing had been late
}

TEST(SquareWave, SaysOnceWhenSilentForHalfASecondAndStartsAfreshAfterThat) {
  SquareWave wave(Rate);
  std::vector<std::int16_t> chunk(480);                 // 10 ms
  EXPECT_FALSE(wave.Fill(chunk.data(), chunk.size()));  // silent all along: nothing to say
  wave.Set(440, 1000 * MsNs);
  wave.Set(0, 1015 * MsNs);
  int fills = 1;
  while (!wave.Fill(chunk.data(), chunk.size())) ++fills;
  EXPECT_EQ(fills, 57);  // 50 ms of lead, 16 ms of tone and fade, then 500 ms of silence
  EXPECT_TRUE(wave.Idle());
  EXPECT_FALSE(wave.Fill(chunk.data(), chunk.size()));
  // Much later in machine time, the next tone sounds after the lead, not after the machine's gap.
  wave.Set(440, 9000 * MsNs);
  const std::vector<std::int16_t> samples = Play(wave, Rate / 10);
  const std::vector<Burst> bursts = Bursts(samples);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_NEAR(bursts[0].startMs, 1000 * SquareWave::LeadSeconds, 0.1);
}

}  // namespace
