// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The libretro API: the functions a frontend calls, each handing over to
// the one core the frontend has loaded.
#include <libretro.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/libretro/core.h"
#include "hosts/libretro/keys.h"

namespace {

using hosts::libretro::Core;
using hosts::libretro::Record;
using hosts::libretro::TheProgram;

retro_environment_t Environment = nullptr;
retro_video_refresh_t Video = nullptr;
retro_audio_sample_batch_t Audio = nullptr;
retro_input_poll_t InputPoll = nullptr;
retro_input_state_t InputState = nullptr;

std::unique_ptr<Core> Running;
std::vector<pc::Stroke> Typed;  // the keys that came since the last frame
bool ShutdownAsked = false;
// In netplay each side's run ends as the last key reaches it, and a side
// that closed at once would take the connection with it before the other
// side had that key: with the keyboard ports in use, the last screen stays
// for a while before the frontend is asked to close, longer than netplay
// lets one side run ahead of the other.
constexpr unsigned LingerFrames = 180;
unsigned FramesEnded = 0;
bool CanDupe = false;
// The ports the player has set to the keyboard: their key states are read
// each frame instead of the keyboard callback, so that netplay, which
// keeps the same states on both sides, reaches the one game from each.
// Each port is a keyboard of its own: a key one player holds neither
// hides the other's press of it nor shifts the other's letters.
constexpr unsigned Ports = 8;
unsigned KeyboardPorts = 0;
std::array<hosts::libretro::KeyboardState, Ports> Keys;
hosts::pixels::Geometry Shown;  // the geometry the frontend was last told of

// A state is the record, its length first, and the keys down on the
// keyboard ports, in a buffer of whole blocks, so that its size changes
// seldom (a frontend may keep states of one size).
constexpr std::size_t StateBlock = 8 * 1024;
constexpr std::size_t LengthBytes = 4;

// The option values as the frontend holds them now.
std::vector<std::string> Chosen() {
  std::vector<std::string> chosen;
  for (const hosts::libretro::Option& option : TheProgram().options) {
    retro_variable variable{option.key.c_str(), nullptr};
    const bool got = Environment != nullptr && Environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable);
    chosen.emplace_back(got && variable.value != nullptr ? variable.value : "");
  }
  return chosen;
}

void Fresh() {
  Record record;
  record.chosen = Chosen();
  record.timeOfDayMs = TheProgram().timeOfDayMs();
  Running.reset();  // the program's state is the process's: the old run ends first
  Running = std::make_unique<Core>(TheProgram(), std::move(record));
  Typed.clear();
  ShutdownAsked = false;
  FramesEnded = 0;
}

// A new look has a new size.
void TellGeometry() {
  const hosts::pixels::Geometry geometry = Running->Geometry();
  if (geometry == Shown) return;
  Shown = geometry;
  retro_game_geometry g{static_cast<unsigned>(geometry.width), static_cast<unsigned>(geometry.height), 720, 400,
                        4.0F / 3.0F};
  Environment(RETRO_ENVIRONMENT_SET_GEOMETRY, &g);
}

void RETRO_CALLCONV KeyEvent(bool down, unsigned keycode, std::uint32_t character, std::uint16_t modifiers) {
  if (!down || KeyboardPorts != 0) return;
  const pc::Stroke stroke = hosts::libretro::StrokeOf(keycode, static_cast<char32_t>(character), modifiers);
  if (stroke.kind != pc::Stroke::Kind::None) Typed.push_back(stroke);
}

// After the record, the keyboard ports' keys down: a count of two bytes,
// then each key's port and key code (two bytes, low first).
std::vector<std::uint8_t> KeysDown() {
  std::vector<std::uint8_t> out(2);
  std::size_t count = 0;
  for (unsigned port = 0; port < Ports; ++port) {
    for (const unsigned keycode : Keys[port].Down()) {
      out.insert(out.end(), {static_cast<std::uint8_t>(port), static_cast<std::uint8_t>(keycode & 0xFF),
                             static_cast<std::uint8_t>(keycode >> 8)});
      ++count;
    }
  }
  out[0] = static_cast<std::uint8_t>(count & 0xFF);
  out[1] = static_cast<std::uint8_t>(count >> 8);
  return out;
}

// The keys down that bytes hold, by port; nothing if they hold none (a
// state saved without them), or they are cut short.
std::optional<std::array<std::vector<unsigned>, Ports>> KeysDownOf(const std::uint8_t* bytes, std::size_t size) {
  std::array<std::vector<unsigned>, Ports> down;
  if (size < 2) return down;
  const std::size_t count = bytes[0] | static_cast<std::size_t>(bytes[1]) << 8;
  if (count > (size - 2) / 3) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* key = bytes + 2 + 3 * i;
    if (key[0] >= Ports) return std::nullopt;
    down[key[0]].push_back(key[1] | static_cast<unsigned>(key[2]) << 8);
  }
  return down;
}

std::size_t StateSize() {
  const std::size_t bytes = LengthBytes + (Running ? Running->record().Serialised().size() : 0) + KeysDown().size();
  return (bytes / StateBlock + 1) * StateBlock;
}

}  // namespace

extern "C" {

RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t environment) {
  Environment = environment;
  bool noGame = true;
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
  // The options, in the frontend's first form: "Label; first|second", the first the default.
  static std::vector<std::string> texts;
  static std::vector<retro_variable> variables;
  texts.clear();
  variables.clear();
  for (const hosts::libretro::Option& option : TheProgram().options) {
    std::string text = option.label + "; ";
    for (std::size_t i = 0; i < option.values.size(); ++i) text += (i == 0 ? "" : "|") + option.values[i];
    texts.push_back(text);
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    variables.push_back({TheProgram().options[i].key.c_str(), texts[i].c_str()});
  variables.push_back({nullptr, nullptr});
  environment(RETRO_ENVIRONMENT_SET_VARIABLES, variables.data());
  // Ports 1 and 2 may be set to the keyboard, for netplay.
  static const retro_controller_description types[] = {{"Keyboard (netplay)", RETRO_DEVICE_KEYBOARD}};
  static const retro_controller_info ports[] = {{types, 1}, {types, 1}, {nullptr, 0}};
  environment(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, const_cast<retro_controller_info*>(ports));
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) { Video = video; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t audio) { Audio = audio; }
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) { InputPoll = poll; }
RETRO_API void retro_set_input_state(retro_input_state_t state) { InputState = state; }

RETRO_API void retro_init(void) {}
RETRO_API void retro_deinit(void) { Running.reset(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
  std::memset(info, 0, sizeof *info);
  info->library_name = TheProgram().name.c_str();
  info->library_version = TheProgram().version.c_str();
  info->valid_extensions = "";
  info->need_fullpath = false;
  info->block_extract = true;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  std::memset(info, 0, sizeof *info);
  const hosts::pixels::Geometry geometry =
      Running ? Running->Geometry() : hosts::pixels::GeometryOf(hosts::pixels::Look::Colour);
  Shown = geometry;
  info->geometry = {static_cast<unsigned>(geometry.width), static_cast<unsigned>(geometry.height), 720, 400,
                    4.0F / 3.0F};
  info->timing = {hosts::libretro::FramesPerSecond, static_cast<double>(hosts::libretro::SampleRate)};
}

RETRO_API void retro_set_controller_port_device(unsigned port, unsigned device) {
  if (port >= Ports) return;
  if ((device & RETRO_DEVICE_MASK) == RETRO_DEVICE_KEYBOARD) {
    KeyboardPorts |= 1u << port;
  } else {
    KeyboardPorts &= ~(1u << port);
  }
}

RETRO_API void retro_reset(void) {
  Fresh();
  TellGeometry();
}

RETRO_API void retro_run(void) {
  if (InputPoll != nullptr) InputPoll();
  if (!Running) return;
  if (KeyboardPorts != 0 && InputState != nullptr) {
    Typed.clear();
    for (unsigned port = 0; port < Ports; ++port) {
      if ((KeyboardPorts & (1u << port)) == 0) continue;
      const std::vector<pc::Stroke> pressed = Keys[port].Pressed(
          [port](unsigned keycode) { return InputState(port, RETRO_DEVICE_KEYBOARD, 0, keycode) != 0; });
      Typed.insert(Typed.end(), pressed.begin(), pressed.end());
    }
  }
  const hosts::libretro::Output output{[](const std::uint32_t* pixels, int width, int height) {
                                         if (Video != nullptr)
                                           Video(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                                 static_cast<std::size_t>(width) * sizeof(std::uint32_t));
                                       },
                                       [](const std::int16_t* stereo, std::size_t frames) {
                                         if (Audio != nullptr) Audio(stereo, frames);
                                       },
                                       CanDupe};
  Running->RunFrame(Typed, output);
  Typed.clear();
  if (Running->Ended() && !ShutdownAsked && (KeyboardPorts == 0 || ++FramesEnded >= LingerFrames)) {
    ShutdownAsked = true;
    Environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
  }
}

RETRO_API std::size_t retro_serialize_size(void) { return StateSize(); }

RETRO_API bool retro_serialize(void* data, std::size_t size) {
  if (!Running) return false;
  const std::vector<std::uint8_t> bytes = Running->record().Serialised();
  const std::vector<std::uint8_t> keys = KeysDown();
  if (LengthBytes + bytes.size() + keys.size() > size) return false;
  auto* out = static_cast<std::uint8_t*>(data);
  std::memset(out, 0, size);
  for (std::size_t i = 0; i < LengthBytes; ++i) out[i] = static_cast<std::uint8_t>(bytes.size() >> (8 * i));
  std::copy(bytes.begin(), bytes.end(), out + LengthBytes);
  std::copy(keys.begin(), keys.end(), out + LengthBytes + bytes.size());
  return true;
}

RETRO_API bool retro_unserialize(const void* data, std::size_t size) {
  if (size < LengthBytes) return false;
  const auto* in = static_cast<const std::uint8_t*>(data);
  std::size_t length = 0;
  for (std::size_t i = 0; i < LengthBytes; ++i) length |= static_cast<std::size_t>(in[i]) << (8 * i);
  if (length > size - LengthBytes) return false;
  const std::optional<Record> record = Record::Parse({in + LengthBytes, length});
  if (!record) return false;
  const auto down = KeysDownOf(in + LengthBytes + length, size - LengthBytes - length);
  if (!down) return false;
  for (unsigned port = 0; port < Ports; ++port) Keys[port].SetDown((*down)[port]);
  // The program's state is the process's: the old run goes before the new one plays.
  Running.reset();
  Running = Core::Replayed(TheProgram(), *record);
  Typed.clear();
  ShutdownAsked = Running->Ended() && KeyboardPorts == 0;  // an ended run loaded is not closed at once
  TellGeometry();
  return true;
}

RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info*) {
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!Environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) return false;
  retro_keyboard_callback keyboard{KeyEvent};
  Environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
  if (!Environment(RETRO_ENVIRONMENT_GET_CAN_DUPE, &CanDupe)) CanDupe = false;
  Fresh();
  return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, std::size_t) { return false; }
RETRO_API void retro_unload_game(void) { Running.reset(); }
RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API std::size_t retro_get_memory_size(unsigned) { return 0; }

}  // extern "C"
