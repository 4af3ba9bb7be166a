// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A run's record turned into what people would rather look at than read:
//
//   veln-export apng RECORD OUT.png    an animated PNG, by the pixel renderer
//                                      of the window and the README's pictures
//   veln-export cast RECORD OUT.cast   an asciicast v2 file for asciinema play,
//                                      by the terminal's renderer
//   veln-export screen RECORD          the run's last screen, as text
//   veln-export wait-screen RECORD     the screen of its last key wait, as text
//
// The record is replayed headless; every screen it showed is a frame, for
// as long as the run showed it. In the animation a wait longer than
// IdleLimitMs is cut to it (the cast leaves that to asciinema, through its
// idle_time_limit), and screens shown for less than MinFrameMs (the marking
// sweep's steps) go by in the next frame, as browsers show no shorter one.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hosts/pixels/pixels.h"
#include "hosts/terminal/output.h"
#include "hosts/terminal/renderer.h"
#include "hosts/terminal/termcodes.h"
#include "hosts/text/codepage437.h"
#include "hosts/text/utf8.h"
#include "programs/launch/keeping.h"
#include "tools/export/apng.h"
#include "tools/export/frames.h"

namespace {

using record_export::Frames;

constexpr int IdleLimitMs = 2000;
constexpr int MinFrameMs = 20;
constexpr int LastFrameMs = 3000;
constexpr const char* Usage = "usage: veln-export apng RECORD OUT.png | cast RECORD OUT.cast | screen RECORD\n";

int MsBetween(std::uint64_t fromNs, std::uint64_t toNs) { return static_cast<int>((toNs - fromNs) / 1'000'000); }

void WriteAnimation(const record::Run& run, const Frames& frames, const std::string& path) {
  hosts::pixels::Appearance appearance;
  if (run.adapter == pc::Adapter::Monochrome) appearance.look = hosts::pixels::Look::Monochrome;
  std::vector<record_export::Picture> pictures;
  int carried = 0;  // time of the screens too short to show, given to the next
  for (std::size_t i = 0; i < frames.frames.size(); ++i) {
    const bool last = i + 1 == frames.frames.size();
    const int ms = last ? LastFrameMs : MsBetween(frames.frames[i].atNs, frames.frames[i + 1].atNs);
    if (!last && ms + carried < MinFrameMs) {
      carried += ms;
      continue;
    }
    pictures.push_back({hosts::pixels::RenderScreen(frames.frames[i].screen, {}, appearance),
                        std::min(ms + carried, last ? LastFrameMs : IdleLimitMs)});
    carried = 0;
  }
  record_export::WriteApng(path, pictures);
}

std::string Json(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void WriteCast(const record::Run& run, const Frames& frames, const std::string& path) {
  using hosts::terminal::ColourDepth;
  const ColourDepth depth = run.adapter == pc::Adapter::Monochrome ? ColourDepth::Monochrome : ColourDepth::Xterm256;
  hosts::terminal::Renderer renderer(hosts::terminal::TerminalCodes::Ansi(256), depth, true);
  std::ofstream out(path, std::ios::binary);
  out << "{\"version\": 2, \"width\": " << pc::ScreenColumns << ", \"height\": " << pc::ScreenRows
      << ", \"idle_time_limit\": " << IdleLimitMs / 1000 << ", \"title\": \"Veln\"}\n";
  const std::uint64_t startNs = frames.frames.empty() ? 0 : frames.frames.front().atNs;
  bool first = true;
  for (const record_export::Frame& frame : frames.frames) {
    hosts::terminal::Output output;
    if (first) output.Text("\x1b[H\x1b[2J");
    first = false;
    renderer.Present(frame.screen, true, output);
    if (output.bytes().empty()) continue;
    char time[32];
    std::snprintf(time, sizeof time, "%.6f", static_cast<double>(frame.atNs - startNs) / 1e9);
    out << "[" << time << ", \"o\", " << Json(output.bytes()) << "]\n";
  }
  if (!out) throw std::runtime_error("cannot write " + path);
}

void PrintScreen(const Frames& frames, bool atKeyWait) {
  const auto last = std::find_if(frames.frames.rbegin(), frames.frames.rend(),
                                 [&](const record_export::Frame& frame) { return !atKeyWait || frame.keyWanted; });
  if (last == frames.frames.rend()) return;
  const pc::ScreenSnapshot& screen = last->screen;
  for (int row = 0; row < pc::ScreenRows; ++row) {
    std::string line;
    for (int column = 0; column < pc::ScreenColumns; ++column)
      hosts::utf8::Append(line, hosts::UnicodeOfCp437(screen.CharAt(column, row)));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool screen = args.size() == 2 && (args[0] == "screen" || args[0] == "wait-screen");
  if (!screen && (args.size() != 3 || (args[0] != "apng" && args[0] != "cast"))) {
    std::fputs(Usage, stderr);
    return 2;
  }
  auto read = launch::ReadRecord(args[1], "veln-export");
  if (const auto* problem = std::get_if<std::string>(&read)) {
    std::fputs(problem->c_str(), stderr);
    return 2;
  }
  const record::Run& run = std::get<record::Run>(read);
  const Frames frames = record_export::FramesOf(run);
  try {
    if (screen) {
      PrintScreen(frames, args[0] == "wait-screen");
    } else if (args[0] == "apng") {
      WriteAnimation(run, frames, args[2]);
    } else {
      WriteCast(run, frames, args[2]);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "veln-export: %s\n", error.what());
    return 1;
  }
  return 0;
}
