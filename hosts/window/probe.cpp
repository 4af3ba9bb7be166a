/*
 * Records the window's screens as files in a folder that another process can read while the
 * program runs. Key waits are compared with the last one written, and only a new screen or one
 * that follows delivered keys gets the next number. The frame log stays open for the probe's
 * lifetime, while the other files are each written whole.
 */
#include "hosts/window/probe.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "hosts/pixels/pixels.h"

namespace hosts::window {

namespace {

// The blink phases a screenshot may catch.
constexpr pixels::BlinkPhase Phases[] = {{true, true}, {true, false}, {false, true}, {false, false}};

// Written under a temporary name and renamed, so a reader never sees half a file.
void WriteWhole(const std::string& path, const std::string& bytes) {
  {
    // The inner block destroys the stream, which flushes and closes the file before the rename
    // gives it its final name.
    std::ofstream out(path + ".tmp", std::ios::binary);
    out << bytes;
  }
  std::rename((path + ".tmp").c_str(), path.c_str());
}

std::string Ppm(const pixels::Image& image) {
  std::string out = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  out.append(reinterpret_cast<const char*>(image.rgb.data()), image.rgb.size());
  return out;
}

std::string Row(const pc::ScreenSnapshot& screen, int row) {
  std::string text;
  for (int column = 0; column < pc::ScreenColumns; ++column) text += static_cast<char>(screen.CharAt(column, row));
  return text;
}

}  // namespace

Probe::Probe(std::string dir, pixels::Appearance appearance)
    : dir_(std::move(dir)), appearance_(appearance), frames_(dir_ + "/frames.log") {}

std::optional<std::string> Probe::DirFromEnvironment() {
  const char* dir = std::getenv("VELN_WINDOW_TRACE");
  if (dir == nullptr || *dir == '\0') return std::nullopt;
  return dir;
}

void Probe::KeyWait(const pc::ScreenSnapshot& screen) {
  // Before the first wait last_ is empty and equals no screen, so set 0 is written even without
  // keys.
  if (last_ == screen && !keysSince_) return;
  last_ = screen;
  keysSince_ = false;
  const std::string name = dir_ + "/screen-" + std::to_string(waits_++);
  for (int phase = 0; phase < 4; ++phase) {
    WriteWhole(name + "-" + std::to_string(phase) + ".ppm",
               Ppm(pixels::RenderScreen(screen, Phases[phase], appearance_)));
  }
  std::string text;
  for (int row = 0; row < pc::ScreenRows; ++row) text += Row(screen, row) + "\n";
  WriteWhole(name + ".txt", text);
}

void Probe::ProgramEnded(const pc::ScreenSnapshot& screen, int exitCode) {
  // The last screen goes out first, so a reader who finds the exit code also finds that screen's
  // files.
  KeyWait(screen);
  WriteWhole(dir_ + "/ended", std::to_string(exitCode) + "\n");
}

void Probe::FrameShown(const pc::ScreenSnapshot& screen) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Rows count from 0 here, so 22 and 23 are the 23rd and 24th. The flush lets a reader follow the
  // log line by line.
  frames_ << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << ' ' << Row(screen, 22)
          << Row(screen, 23) << '\n'
          << std::flush;
}

}  // namespace hosts::window
