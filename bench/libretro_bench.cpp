// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Benchmark of veln_libretro.so as a frontend runs it: the time of each
// retro_run over games played by a blind player (targets: median under
// 0.5 ms, worst under 5 ms), the saved state's size at the end (target
// under 16 KB for a whole game), and the time to restore it, which plays
// the whole record again.
//
//   build/test/bench/veln_libretro_bench [CORE.so] [random|strong] [frames]
//
// The player types Ann's name, then calls 1 to 27 in turn, one a second
// and a half, over and over: numbers already taken are refused with two
// bells, keys while the computer thinks are dropped, and once the game is
// won the next keys dismiss the result and start another.
#include <dlfcn.h>
#include <libretro.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Computer = "random";
retro_keyboard_event_t Keyboard = nullptr;

bool RETRO_CALLCONV Environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      Keyboard = static_cast<const retro_keyboard_callback*>(data)->callback;
      return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      if (std::strcmp(variable->key, "veln_computer") != 0) return false;
      variable->value = Computer.c_str();
      return true;
    }
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_VARIABLES:
    case RETRO_ENVIRONMENT_SHUTDOWN: return true;
    default: return false;
  }
}
void RETRO_CALLCONV Video(const void*, unsigned, unsigned, std::size_t) {}
std::size_t RETRO_CALLCONV Audio(const std::int16_t*, std::size_t frames) { return frames; }
void RETRO_CALLCONV Poll() {}
std::int16_t RETRO_CALLCONV State(unsigned, unsigned, unsigned, unsigned) { return 0; }

void Type(char c) {
  const unsigned keycode = c == '\r' ? static_cast<unsigned>(RETROK_RETURN) : static_cast<unsigned>(c | 0x20);
  Keyboard(true, keycode, static_cast<std::uint32_t>(c), c >= 'A' && c <= 'Z' ? RETROKMOD_SHIFT : 0);
  Keyboard(false, keycode, 0, 0);
}

std::string Machine() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  std::string model = "?";
  while (std::getline(cpuinfo, line))
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  std::ifstream loadavg("/proc/loadavg");
  std::string one;
  std::string five;
  loadavg >> one >> five;
  return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores, load " + one + " " + five;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "build/test/veln_libretro.so";
  if (argc > 2) Computer = argv[2];
  long frames = 36'000;  // ten minutes
  if (argc > 3) {
    char* end = nullptr;
    frames = std::strtol(argv[3], &end, 10);
    if (*end != '\0' || frames <= 0) {
      std::fprintf(stderr, "veln_libretro_bench: frames must be a positive number, not %s\n", argv[3]);
      return 2;
    }
  }
  void* core = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (core == nullptr) {
    std::fprintf(stderr, "veln_libretro_bench: %s\n", dlerror());
    return 1;
  }
  const auto get = [&](const char* name) { return dlsym(core, name); };
  reinterpret_cast<void (*)(retro_environment_t)>(get("retro_set_environment"))(Environment);
  reinterpret_cast<void (*)(retro_video_refresh_t)>(get("retro_set_video_refresh"))(Video);
  reinterpret_cast<void (*)(retro_audio_sample_batch_t)>(get("retro_set_audio_sample_batch"))(Audio);
  reinterpret_cast<void (*)(retro_input_poll_t)>(get("retro_set_input_poll"))(Poll);
  reinterpret_cast<void (*)(retro_input_state_t)>(get("retro_set_input_state"))(State);
  reinterpret_cast<void (*)()>(get("retro_init"))();
  if (!reinterpret_cast<bool (*)(const retro_game_info*)>(get("retro_load_game"))(nullptr)) return 1;
  const auto run = reinterpret_cast<void (*)()>(get("retro_run"));
  const auto size = reinterpret_cast<std::size_t (*)()>(get("retro_serialize_size"));
  const auto save = reinterpret_cast<bool (*)(void*, std::size_t)>(get("retro_serialize"));
  const auto load = reinterpret_cast<bool (*)(const void*, std::size_t)>(get("retro_unserialize"));

  std::string script = "Ann\r\r";
  for (int round = 0; round < 200; ++round)
    for (int n = 1; n <= 27; ++n) script += std::to_string(n) + "\r";
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(frames));
  std::size_t next = 0;
  for (long f = 0; f < frames; ++f) {
    // A key every 15 frames (a name's letters), or the next number every 90.
    if (next < script.size() && f % (next < 5 ? 15 : 45) == 0) Type(script[next++]);
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(Ms(std::chrono::steady_clock::now() - start));
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&](double q) {
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
  };
  const long worstFrame = std::max_element(times.begin(), times.end()) - times.begin();

  std::vector<std::uint8_t> state(size());
  const bool saved = save(state.data(), state.size());
  // Its length, the record, then the count of keys down and three bytes for each.
  std::size_t used = 0;
  for (int i = 0; i < 4; ++i) used |= static_cast<std::size_t>(state[static_cast<std::size_t>(i)]) << (8 * i);
  if (used + 6 <= state.size()) used += 2 + 3 * (state[used + 4] | static_cast<std::size_t>(state[used + 5]) << 8);
  const auto start = std::chrono::steady_clock::now();
  const bool restored = load(state.data(), state.size());
  const double restoreMs = Ms(std::chrono::steady_clock::now() - start);

  std::printf("machine: %s\n", Machine().c_str());
  std::printf("core: %s, computer %s, %ld frames (%.1f min), %zu keys typed\n", path, Computer.c_str(), frames,
              static_cast<double>(frames) / 59.9227 / 60, next);
  std::printf("retro_run: median %.3f ms, 99th %.3f ms, 99.9th %.3f ms, worst %.3f ms (frame %ld)\n", at(0.5), at(0.99),
              at(0.999), sorted.back(), worstFrame);
  std::printf("state: %zu bytes asked for, %zu used%s; restore %.1f ms%s\n", state.size(), used + 4,
              saved ? "" : " (refused)", restoreMs, restored ? "" : " (refused)");
  return 0;
}
