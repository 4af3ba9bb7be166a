// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The libretro core: its frames, its keys, a whole game in it, and saved
// states that restore exactly, through the host's Core and through the
// built veln_libretro.so as a frontend loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libretro.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/boards.h"
#include "game/turn.h"
#include "hosts/libretro/core.h"
#include "hosts/libretro/keys.h"
#include "narrator/screen.h"
#include "pc/keys.h"

namespace {

using hosts::libretro::Core;
using hosts::libretro::Record;

TEST(LibretroFrames, TheColourAdaptersFramesAndTheirSamples) {
  EXPECT_NEAR(hosts::libretro::FramesPerSecond, 59.9227, 0.0001);
  // 262 lines of 114 character clocks at 14.31818 MHz / 8: 16.6881549 ms.
  EXPECT_EQ(hosts::libretro::FrameStartNs(0), 0u);
  EXPECT_EQ(hosts::libretro::FrameStartNs(1), 16'688'155u);
  // 59.9227 frames a second, a whole day of them, still to the nanosecond's ceiling.
  const std::uint64_t day = 5'177'321;  // frames in 24 h, about
  EXPECT_NEAR(static_cast<double>(hosts::libretro::FrameStartNs(day)), day * 1e9 / hosts::libretro::FramesPerSecond,
              1.0);
  // Each frame's samples are whole, and they add up to the rate.
  const std::uint64_t second = 5993;  // frames in 100 s, just over
  EXPECT_EQ(hosts::libretro::FrameStartSample(second),
            hosts::libretro::FrameStartNs(second) * hosts::libretro::SampleRate / 1'000'000'000);
  for (std::uint64_t f = 0; f < 100; ++f) {
    const std::uint64_t n = hosts::libretro::FrameStartSample(f + 1) - hosts::libretro::FrameStartSample(f);
    EXPECT_TRUE(n == 801 || n == 802) << f;
  }
}

TEST(LibretroKeys, EveryKeyTheGameReads) {
  using pc::Stroke;
  struct Case {
    unsigned keycode;
    char32_t character;
    unsigned modifiers;
    Stroke stroke;
  };
  const Case cases[] = {
      {RETROK_a, 'a', 0, {Stroke::Kind::Text, {0x1E, 'a'}}},
      {RETROK_a, 'A', RETROKMOD_SHIFT, {Stroke::Kind::Text, {0x1E, 'A'}}},
      {RETROK_7, '7', 0, {Stroke::Kind::Text, {0x08, '7'}}},
      {RETROK_KP7, '7', RETROKMOD_NUMLOCK, {Stroke::Kind::Text, {0x47, '7'}}},
      {RETROK_SPACE, ' ', 0, {Stroke::Kind::Text, {0x39, ' '}}},
      {RETROK_RETURN, '\r', 0, Stroke::Of({pc::scan::Enter, '\r'})},
      {RETROK_KP_ENTER, '\r', 0, Stroke::Of({pc::scan::Enter, '\r'})},
      {RETROK_BACKSPACE, '\b', 0, Stroke::Of({pc::scan::Backspace, '\b'})},
      {RETROK_ESCAPE, 0x1B, 0, Stroke::Of({pc::scan::Esc, 0x1B})},
      {RETROK_F1, 0, 0, Stroke::Of(pc::ExtendedKey(pc::scan::F1))},
      {RETROK_LEFT, 0, 0, Stroke::Of(pc::ExtendedKey(pc::scan::Left))},
      {RETROK_DELETE, 0, 0, Stroke::Of(pc::ExtendedKey(pc::scan::Delete))},
      {RETROK_PAUSE, 0, RETROKMOD_CTRL, Stroke::Break()},
      {RETROK_BREAK, 0, 0, Stroke::Break()},
      {RETROK_UNKNOWN, 'b', 0, {Stroke::Kind::Text, {0x30, 'b'}}},  // a character alone, as an input method gives it
      {RETROK_UNKNOWN, 0, 0, {}},
      {RETROK_LSHIFT, 0, RETROKMOD_SHIFT, {}},                // a modifier alone
      {RETROK_z, 'y', 0, {Stroke::Kind::Text, {0x2C, 'y'}}},  // the player's layout names the character
  };
  for (const Case& c : cases)
    EXPECT_EQ(hosts::libretro::StrokeOf(c.keycode, c.character, c.modifiers), c.stroke)
        << "keycode " << c.keycode << " character " << static_cast<unsigned>(c.character);
}

TEST(LibretroKeys, KeyStatesReadEachFrameGivePressesOnly) {
  using pc::Stroke;
  hosts::libretro::KeyboardState keyboard;
  struct Case {
    std::vector<unsigned> down;
    std::vector<Stroke> pressed;
  };
  const Case frames[] = {
      {{RETROK_a}, {{Stroke::Kind::Text, {0x1E, 'a'}}}},
      {{RETROK_a}, {}},  // held: no repeat
      {{RETROK_LSHIFT, RETROK_a, RETROK_b}, {{Stroke::Kind::Text, {0x30, 'B'}}}},
      {{}, {}},
      {{RETROK_LCTRL}, {}},
      {{RETROK_LCTRL, RETROK_PAUSE}, {Stroke::Break()}},
      {{RETROK_KP7, RETROK_RETURN}, {Stroke::Of({pc::scan::Enter, '\r'}), {Stroke::Kind::Text, {0x47, '7'}}}},
  };
  int n = 0;
  for (const Case& frame : frames) {
    const auto down = [&](unsigned keycode) {
      return std::find(frame.down.begin(), frame.down.end(), keycode) != frame.down.end();
    };
    EXPECT_EQ(keyboard.Pressed(down), frame.pressed) << "frame " << n++;
  }
}

// --- a whole game in the core ---

constexpr std::uint64_t Noon = 12 * 3600 * 1000;

Record FreshRecord(std::vector<std::string> chosen = {}) {
  Record record;
  record.chosen = std::move(chosen);
  record.timeOfDayMs = Noon;
  return record;
}

// What one frame gave the frontend, in short.
struct Frame {
  std::uint64_t picture = 0;  // a hash of its pixels
  std::uint64_t sound = 0;    // a hash of its samples
  std::size_t loud = 0;       // samples not silent
  friend bool operator==(const Frame&, const Frame&) = default;
};

// FNV-1a over 4-byte words (pixels, stereo samples).
std::uint64_t Hash(const void* data, std::size_t bytes, std::uint64_t h = 1469598103934665603ULL) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
    std::uint32_t word = 0;
    std::memcpy(&word, p + i, 4);
    h = (h ^ word) * 1099511628211ULL;
  }
  return h;
}

Frame RunOne(Core& core, const std::vector<pc::Stroke>& strokes) {
  Frame frame;
  const hosts::libretro::Output output{
      [&](const std::uint32_t* pixels, int width, int height) {
        frame.picture = Hash(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
      },
      [&](const std::int16_t* stereo, std::size_t frames) {
        frame.sound = Hash(stereo, frames * 4);
        for (std::size_t i = 0; i < frames * 2; ++i) frame.loud += stereo[i] != 0;
      }};
  core.RunFrame(strokes, output);
  return frame;
}

// A player who reads the screen when the program waits for a key: at each
// of Ann's prompts a key that is no number (the program refuses it with a
// beep), then the lowest number nobody has called, a key a frame.
struct Player {
  std::deque<char> typing;
  bool dismissed = false;
  int prompts = 0;
  bool sawWinner = false;

  // The keys for the coming frame, given the screen as the last one left it.
  std::vector<pc::Stroke> Keys(const Core& core) {
    if (typing.empty() && core.KeyWanted()) Think(core.machine().Snapshot());
    if (typing.empty()) return {};
    const char c = typing.front();
    typing.pop_front();
    return {StrokeFor(c)};
  }
  static pc::Stroke StrokeFor(char c) {
    if (c == '\r') return hosts::libretro::StrokeOf(RETROK_RETURN, '\r', 0);
    if (c >= '0' && c <= '9') return hosts::libretro::StrokeOf(RETROK_0 + static_cast<unsigned>(c - '0'), c, 0);
    return hosts::libretro::StrokeOf(RETROK_a + static_cast<unsigned>(c | 0x20) - 'a', static_cast<char32_t>(c),
                                     c >= 'A' && c <= 'Z' ? RETROKMOD_SHIFT : 0);
  }
  void Type(const std::string& text) { typing.insert(typing.end(), text.begin(), text.end()); }
  void Think(const pc::ScreenSnapshot& screen) {
    switch (narrator::StopOf(screen)) {
      case narrator::Stop::Names:
        if (prompts == 0) Type("Ann\r\r");
        prompts = -1;
        break;
      case narrator::Stop::MovePrompt: {
        if (CurrentColour != 1) return;
        if (lastPrompt_ != CurrentTurn()) {
          lastPrompt_ = CurrentTurn();
          ++prompts;
          Type("x");
          return;
        }
        int number = 1;
        while (number <= 27 && NumberTaken[static_cast<std::size_t>(number)]) ++number;
        if (number <= 27) Type(std::to_string(number) + "\r");
        break;
      }
      case narrator::Stop::Winner:
        sawWinner = true;
        if (!std::exchange(dismissed, true)) typing.push_back(' ');
        break;
      case narrator::Stop::PlayAgain: typing.push_back('n'); break;
      default: break;
    }
  }

 private:
  // Ann's prompts come once a turn; the count of numbers called tells them apart.
  static int CurrentTurn() {
    int called = 0;
    for (int n = 1; n <= 27; ++n) called += NumberTaken[static_cast<std::size_t>(n)] ? 1 : 0;
    return called;
  }
  int lastPrompt_ = -1;
};

// Runs core with player until the program ends or frames run out; every frame's output.
std::vector<Frame> Play(
    Core& core, Player& player, std::uint64_t frames, const std::function<bool()>& stop = [] { return false; }) {
  std::vector<Frame> shown;
  for (std::uint64_t i = 0; i < frames && !core.Ended() && !stop(); ++i)
    shown.push_back(RunOne(core, player.Keys(core)));
  return shown;
}

TEST(LibretroCore, AWholeGamePlaysToTheWinnerLineAndEnds) {
  for (const char* computer : {"random", "strong"}) {
    Core core(hosts::libretro::TheProgram(), FreshRecord({"colour", "standard", computer}));
    Player player;
    const std::vector<Frame> frames = Play(core, player, 100'000);
    EXPECT_TRUE(player.sawWinner) << computer;
    EXPECT_TRUE(core.Ended()) << computer << ": the play-again question was not answered";
    EXPECT_GE(player.prompts, 5) << computer;
    // The game's tones and bells reach the frontend.
    std::size_t loud = 0;
    for (const Frame& f : frames) loud += f.loud;
    EXPECT_GT(loud, 0u) << computer;
    const std::size_t state = core.record().Serialised().size();
    EXPECT_LT(state, 16u * 1024) << computer;
    RecordProperty(std::string("state_bytes_") + computer, static_cast<int>(state));
  }
}

TEST(LibretroCore, AStateRestoredIntoAFreshCoreGoesOnAsTheCoreThatWentOn) {
  std::vector<Frame> wentOn;
  std::vector<std::uint8_t> saved;
  Record whole;
  {
    Core core(hosts::libretro::TheProgram(), FreshRecord());
    Player player;
    // To Ann's third turn, with the computer's between; then on to the end.
    Play(core, player, 100'000, [&] { return player.prompts == 3; });
    ASSERT_EQ(player.prompts, 3);
    saved = core.record().Serialised();
    wentOn = Play(core, player, 100'000);
    ASSERT_TRUE(core.Ended());
    whole = core.record();
  }
  const std::optional<Record> record = Record::Parse(saved);
  ASSERT_TRUE(record.has_value());
  std::unique_ptr<Core> restored = Core::Replayed(hosts::libretro::TheProgram(), *record);
  ASSERT_EQ(restored->Frames(), record->frames);
  // The same keys in the same frames, as a frontend's netplay or movie gives them.
  std::vector<Frame> replayed;
  std::size_t next = 0;
  while (next < whole.keys.size() && whole.keys[next].frame < record->frames) ++next;
  while (!restored->Ended() && replayed.size() < wentOn.size()) {
    std::vector<pc::Stroke> keys;
    if (next < whole.keys.size() && whole.keys[next].frame == restored->Frames()) keys = whole.keys[next++].strokes;
    replayed.push_back(RunOne(*restored, keys));
  }
  ASSERT_EQ(replayed.size(), wentOn.size());
  std::size_t loud = 0;
  for (std::size_t i = 0; i < wentOn.size(); ++i) {
    ASSERT_EQ(replayed[i], wentOn[i]) << "frame " << i << " after the restore";
    loud += wentOn[i].loud;
  }
  EXPECT_GT(loud, 0u) << "the frames compared held tones";
  EXPECT_EQ(restored->record().Serialised(), whole.Serialised());
}

// What a watcher was told, in order, as text: each key wait's moment and
// screen, each tone, the end, and when the run caught up.
struct Told {
  std::vector<std::string> log;
  std::size_t caughtUpAt = 0;  // entries before CaughtUp; 0 until then
  bool caughtUp = false;
};

class Recording final : public hosts::libretro::Watcher {
 public:
  explicit Recording(Told& told) : told_(told) {}
  void Shown(const pc::ScreenSnapshot& screen, bool keyWanted, std::uint64_t atNs) override {
    if (!keyWanted) return;
    std::string cells(screen.cells.begin(), screen.cells.end());
    told_.log.push_back("wait " + std::to_string(atNs) + " " + std::to_string(screen.cursorColumn) + " " +
                        std::to_string(screen.cursorRow) + " " + cells);
  }
  void Sounded(unsigned hz, std::uint64_t atNs) override {
    told_.log.push_back("tone " + std::to_string(hz) + " " + std::to_string(atNs));
  }
  void Ended(int exitCode) override { told_.log.push_back("ended " + std::to_string(exitCode)); }
  void CaughtUp() override {
    told_.caughtUp = true;
    told_.caughtUpAt = told_.log.size();
  }

 private:
  Told& told_;
};

hosts::libretro::Program Watched(Told& told) {
  hosts::libretro::Program program = hosts::libretro::TheProgram();
  program.watcher = [&told] { return std::make_unique<Recording>(told); };
  return program;
}

TEST(LibretroCore, ARestoredRunShowsItsWatcherTheWholeRunAsTheRunThatWentOn) {
  Told first;
  Told second;
  Told third;
  const hosts::libretro::Program program = Watched(first);
  std::vector<std::uint8_t> saved;
  Record whole;
  std::size_t toldAtSave = 0;
  {
    Core core(program, FreshRecord());
    Player player;
    Play(core, player, 100'000, [&] { return player.prompts == 3; });
    ASSERT_EQ(player.prompts, 3);
    saved = core.record().Serialised();
    toldAtSave = first.log.size();
    Play(core, player, 100'000);
    ASSERT_TRUE(core.Ended());
    whole = core.record();
  }
  EXPECT_TRUE(first.caughtUp);
  EXPECT_EQ(first.caughtUpAt, 0u) << "a fresh run is live from its first frame";
  EXPECT_EQ(first.log.back(), "ended 0");
  EXPECT_GT(std::count_if(first.log.begin(), first.log.end(), [](const std::string& s) { return s[0] == 't'; }), 0);

  // Played again from the saved state: the run from its start, then live.
  const hosts::libretro::Program again = Watched(second);
  {
    std::unique_ptr<Core> restored = Core::Replayed(again, *Record::Parse(saved));
    EXPECT_FALSE(second.caughtUp) << "caught up before a frame was shown";
    EXPECT_EQ(second.log, std::vector<std::string>(first.log.begin(), first.log.begin() + toldAtSave));
    std::size_t next = 0;
    while (next < whole.keys.size() && whole.keys[next].frame < restored->Frames()) ++next;
    while (!restored->Ended()) {
      std::vector<pc::Stroke> keys;
      if (next < whole.keys.size() && whole.keys[next].frame == restored->Frames()) keys = whole.keys[next++].strokes;
      RunOne(*restored, keys);
    }
  }
  EXPECT_TRUE(second.caughtUp);
  EXPECT_EQ(second.caughtUpAt, toldAtSave);
  EXPECT_EQ(second.log, first.log);

  // A run that goes with its core, mid-game, has not ended.
  const hosts::libretro::Program dropped = Watched(third);
  { Core::Replayed(dropped, *Record::Parse(saved)); }
  EXPECT_FALSE(third.log.empty());
  EXPECT_NE(third.log.back(), "ended 0");
}

TEST(LibretroCore, ABadStateIsRefusedAndNeverCrashes) {
  Core core(hosts::libretro::TheProgram(), FreshRecord());
  Player player;
  Play(core, player, 2000);
  const std::vector<std::uint8_t> good = core.record().Serialised();
  ASSERT_TRUE(Record::Parse(good).has_value());
  for (std::size_t length = 0; length < good.size(); ++length)
    EXPECT_FALSE(Record::Parse(std::span(good).first(length)).has_value()) << "cut at " << length;
  std::uint32_t seed = 1;
  for (int i = 0; i < 500; ++i) {
    std::vector<std::uint8_t> bad = good;
    seed = seed * 1664525 + 1013904223;
    bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1 + (seed >> 24) % 255);
    if (const auto record = Record::Parse(bad)) {
      // What parses is a record a core can play: short of frames, it plays them.
      if (record->frames < 5000) Core::Replayed(hosts::libretro::TheProgram(), *record);
    }
  }
}

// --- the built core, as a frontend loads it ---

struct Api {
  void* handle = nullptr;
  template <typename F>
  F Get(const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
  }
};

retro_keyboard_event_t KeyboardCallback = nullptr;
std::uint64_t PictureHash = 0;
std::uint64_t SoundHash = 0;
unsigned PictureWidth = 0;

bool RETRO_CALLCONV Environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      KeyboardCallback = static_cast<const retro_keyboard_callback*>(data)->callback;
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      return *static_cast<const retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_VARIABLES:
    case RETRO_ENVIRONMENT_SHUTDOWN: return true;
    default: return false;
  }
}

void RETRO_CALLCONV Video(const void* data, unsigned width, unsigned height, std::size_t pitch) {
  PictureWidth = width;
  if (data != nullptr) PictureHash = Hash(data, pitch * height, PictureHash);
}
std::size_t RETRO_CALLCONV Audio(const std::int16_t* data, std::size_t frames) {
  SoundHash = Hash(data, frames * 4, SoundHash);
  return frames;
}
void RETRO_CALLCONV Poll() {}
// The keys down on each port set to the keyboard, as netplay keeps them.
std::vector<unsigned> HeldOn[2];
std::int16_t RETRO_CALLCONV State(unsigned port, unsigned device, unsigned, unsigned id) {
  if (device != RETRO_DEVICE_KEYBOARD || port >= 2) return 0;
  return std::find(HeldOn[port].begin(), HeldOn[port].end(), id) != HeldOn[port].end() ? 1 : 0;
}

class LoadedCore : public ::testing::Test {
 protected:
  void SetUp() override {
    api_.handle = dlopen(VELN_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(api_.handle, nullptr) << dlerror();
  }
  void TearDown() override {
    if (api_.handle != nullptr) dlclose(api_.handle);
  }
  void Load() {
    api_.Get<void (*)(retro_environment_t)>("retro_set_environment")(Environment);
    api_.Get<void (*)(retro_video_refresh_t)>("retro_set_video_refresh")(Video);
    api_.Get<void (*)(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(Audio);
    api_.Get<void (*)(retro_input_poll_t)>("retro_set_input_poll")(Poll);
    api_.Get<void (*)(retro_input_state_t)>("retro_set_input_state")(State);
    api_.Get<void (*)()>("retro_init")();
    ASSERT_TRUE(api_.Get<bool (*)(const retro_game_info*)>("retro_load_game")(nullptr));
    ASSERT_NE(KeyboardCallback, nullptr);
  }
  void Unload() {
    api_.Get<void (*)()>("retro_unload_game")();
    api_.Get<void (*)()>("retro_deinit")();
  }
  std::vector<std::uint8_t> Save() {
    std::vector<std::uint8_t> state(api_.Get<std::size_t (*)()>("retro_serialize_size")());
    EXPECT_TRUE(api_.Get<bool (*)(void*, std::size_t)>("retro_serialize")(state.data(), state.size()));
    return state;
  }
  // The keys the saved run was given, each frame's strokes in a row.
  static std::vector<pc::Stroke> KeysOf(const std::vector<std::uint8_t>& state) {
    const std::size_t length = state[0] | state[1] << 8 | state[2] << 16 | static_cast<std::size_t>(state[3]) << 24;
    const std::optional<Record> record = Record::Parse(std::span(state).subspan(4, length));
    EXPECT_TRUE(record.has_value());
    std::vector<pc::Stroke> strokes;
    if (record)
      for (const Record::Keys& k : record->keys) strokes.insert(strokes.end(), k.strokes.begin(), k.strokes.end());
    return strokes;
  }
  // For each key, the key typed, then framesPerKey frames.
  void Run(const std::string& keys, int framesPerKey = 20) {
    for (const char c : keys) {
      const unsigned keycode = c == '\r' ? static_cast<unsigned>(RETROK_RETURN) : static_cast<unsigned>(c | 0x20);
      KeyboardCallback(true, keycode, static_cast<std::uint32_t>(c), c >= 'A' && c <= 'Z' ? RETROKMOD_SHIFT : 0);
      KeyboardCallback(false, keycode, 0, 0);
      for (int i = 0; i < framesPerKey; ++i) api_.Get<void (*)()>("retro_run")();
    }
  }
  Api api_;
};

TEST_F(LoadedCore, StartsWithoutContentAt4By3AndTheAdaptersRate) {
  Load();
  retro_system_info system{};
  api_.Get<void (*)(retro_system_info*)>("retro_get_system_info")(&system);
  EXPECT_STREQ(system.library_name, "Veln");
  retro_system_av_info av{};
  api_.Get<void (*)(retro_system_av_info*)>("retro_get_system_av_info")(&av);
  EXPECT_EQ(av.geometry.base_width, 640u);
  EXPECT_EQ(av.geometry.base_height, 400u);
  EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 4.0F / 3.0F);
  EXPECT_NEAR(av.timing.fps, 59.9227, 0.0001);
  EXPECT_EQ(av.timing.sample_rate, 48000.0);
  Run(" ", 10);
  EXPECT_EQ(PictureWidth, 640u);
  Unload();
}

TEST_F(LoadedCore, AStateSavedAtATurnRestoresIntoAFreshCoreExactly) {
  Load();
  Run("Ann\r\r", 30);
  Run("", 0);
  for (int i = 0; i < 200; ++i) api_.Get<void (*)()>("retro_run")();  // the deal, and Ann's prompt
  const std::size_t size = api_.Get<std::size_t (*)()>("retro_serialize_size")();
  EXPECT_LT(size, 16u * 1024);
  std::vector<std::uint8_t> state(size);
  ASSERT_TRUE(api_.Get<bool (*)(void*, std::size_t)>("retro_serialize")(state.data(), state.size()));
  // Ann calls two numbers; a bell refuses any already taken.
  PictureHash = SoundHash = 0;
  Run("1\r2\r", 90);
  const std::uint64_t picture = PictureHash;
  const std::uint64_t sound = SoundHash;
  Unload();

  Load();  // a fresh core, its clock another
  ASSERT_TRUE(api_.Get<bool (*)(const void*, std::size_t)>("retro_unserialize")(state.data(), state.size()));
  PictureHash = SoundHash = 0;
  Run("1\r2\r", 90);
  EXPECT_EQ(PictureHash, picture);
  EXPECT_EQ(SoundHash, sound);
  std::vector<std::uint8_t> garbage(size, 0xAB);
  EXPECT_FALSE(api_.Get<bool (*)(const void*, std::size_t)>("retro_unserialize")(garbage.data(), garbage.size()));
  Unload();
}

TEST_F(LoadedCore, EachKeyboardPortIsAKeyboardOfItsOwnAndAStateKeepsItsKeysDown) {
  Load();
  const auto ports = api_.Get<void (*)(unsigned, unsigned)>("retro_set_controller_port_device");
  ports(0, RETRO_DEVICE_KEYBOARD);
  ports(1, RETRO_DEVICE_KEYBOARD);
  const auto run = api_.Get<void (*)()>("retro_run");
  for (int i = 0; i < 120; ++i) run();  // to the name entry
  const std::size_t before = KeysOf(Save()).size();
  using pc::Stroke;
  const Stroke a{Stroke::Kind::Text, {0x1E, 'a'}};
  const Stroke b{Stroke::Kind::Text, {0x30, 'b'}};
  struct Held {
    std::vector<unsigned> first, second;  // on each port
  };
  // One player holds A (and then Shift) while the other presses A and B:
  // both A's count, and neither's Shift makes the other's B a capital.
  const Held frames[] = {
      {{RETROK_a}, {}},
      {{RETROK_a}, {RETROK_a}},
      {{RETROK_a, RETROK_LSHIFT}, {}},
      {{RETROK_a, RETROK_LSHIFT}, {RETROK_b}},
      {{}, {RETROK_LSHIFT}},
      {{RETROK_b}, {RETROK_LSHIFT}},
  };
  for (const Held& frame : frames) {
    HeldOn[0] = frame.first;
    HeldOn[1] = frame.second;
    run();
  }
  std::vector<Stroke> typed = KeysOf(Save());
  typed.erase(typed.begin(), typed.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(typed, (std::vector<Stroke>{a, a, b, b}));

  // Saved with A down on the first port: played on from the state, A held
  // is no new press, though the frames between let it go.
  HeldOn[0] = {RETROK_a};
  HeldOn[1] = {};
  run();
  const std::vector<std::uint8_t> held = Save();
  const std::size_t atSave = KeysOf(held).size();
  HeldOn[0] = {};
  run();
  ASSERT_TRUE(api_.Get<bool (*)(const void*, std::size_t)>("retro_unserialize")(held.data(), held.size()));
  HeldOn[0] = {RETROK_a};
  run();
  EXPECT_EQ(KeysOf(Save()).size(), atSave) << "a key held in the saved state was pressed anew";
  HeldOn[0] = {};
  run();
  HeldOn[0] = {RETROK_a};
  run();
  EXPECT_EQ(KeysOf(Save()).size(), atSave + 1);
  HeldOn[0] = HeldOn[1] = {};
  ports(0, RETRO_DEVICE_NONE);
  ports(1, RETRO_DEVICE_NONE);
  Unload();
}

TEST_F(LoadedCore, ARestartMidGameStartsAfresh) {
  Load();
  PictureHash = 0;
  Run("", 0);
  for (int i = 0; i < 120; ++i) api_.Get<void (*)()>("retro_run")();
  const std::uint64_t fresh = PictureHash;
  Run("Ann\r", 30);
  api_.Get<void (*)()>("retro_reset")();
  PictureHash = 0;
  for (int i = 0; i < 120; ++i) api_.Get<void (*)()>("retro_run")();
  EXPECT_EQ(PictureHash, fresh) << "the restarted core's first frames are not a fresh core's";
  Unload();
}

}  // namespace
