// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/pacing/trace.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace hosts::pacing {

namespace {

long long MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Takes ownership of the handle: FromEnvironment hands over only an open file, and the deleted
// copies keep it from being closed twice.
Trace::~Trace() { std::fclose(file_); }

std::unique_ptr<Trace> Trace::FromEnvironment() {
  const char* path = std::getenv("VELN_TRACE");
  if (path == nullptr || *path == '\0') return nullptr;
  // Mode "w" empties a file left by an earlier run.
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return nullptr;
  return std::make_unique<Trace>(file);
}

void Trace::Write(const char* kind, const pc::ScreenSnapshot& screen, std::uint64_t atNs) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string record = std::string(kind) + " " + std::to_string(atNs) + " " + std::to_string(MonotonicNs()) + "\n";
  record += std::to_string(screen.cursorColumn) + " " + std::to_string(screen.cursorRow) + " " +
            std::to_string(screen.cursorStart) + " " + std::to_string(screen.cursorEnd) + " " +
            (screen.cursorVisible ? "1 " : "0 ") + std::to_string(screen.videoMode) + "\n";
  // Two hex digits a byte, high half first: 0x1f becomes "1f". The line breaks after byte index
  // 159, as 160 % (2 * 80) is 0.
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    record += Hex[screen.cells[i] >> 4];
    record += Hex[screen.cells[i] & 15];
    if ((i + 1) % (2 * pc::ScreenColumns) == 0) record += '\n';
  }
  std::fputs(record.c_str(), file_);
  std::fflush(file_);
  // Remembered so that Sounded can tell whether the latest screen is already in the trace.
  written_ = screen;
}

// Keeps every screen but writes it only at a key wait, even if unchanged since the last record.
void Trace::Shown(const pc::ScreenSnapshot& screen, bool keyWanted, std::uint64_t atNs) {
  shown_ = screen;
  if (keyWanted) Write("wait", screen, atNs);
}

void Trace::Sounded(unsigned hz, std::uint64_t atNs) {
  // Silence writes no screen. Before the first record written_ is empty and so differs from any
  // shown screen. The screen goes out ahead of its tone line.
  if (hz != 0 && shown_ && written_ != shown_) Write("shown", *shown_, atNs);
  std::fprintf(file_, "tone %u %llu %lld\n", hz, static_cast<unsigned long long>(atNs), MonotonicNs());
  std::fflush(file_);
}

void Trace::Ended(int exitCode) {
  std::fprintf(file_, "ended %d\n", exitCode);
  std::fflush(file_);
}

}  // namespace hosts::pacing
