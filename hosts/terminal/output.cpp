// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/output.h"

namespace hosts::terminal {

namespace {

// Splits terminfo capability strings into the bytes to send and the pauses to make, with one
// parser behind both ways of doing it. PaddingAt recognises a mark only at the very start of its
// text, so WithPadding and Output::Code walk the string and offer it candidate positions.
// WithPadding returns a capability that may still hold marks, while Code strips them and records
// pauses against the byte count reached so far. Text that only resembles a mark stays as ordinary
// bytes.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// "$<" digits, an optional "." and one digit, then "*" and "/" in any
// order, then ">": what terminfo's output routine takes for padding.
std::optional<Padding> PaddingAt(std::string_view text) {
  if (!text.starts_with("$<")) return std::nullopt;
  std::size_t at = 2;
  std::uint32_t tenths = 0;
  bool digits = false;
  while (at < text.size() && IsDigit(text[at])) {
    if (tenths < 1'000'000) tenths = tenths * 10 + static_cast<std::uint32_t>(text[at] - '0');
    digits = true;
    ++at;
  }
  tenths *= 10;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (at < text.size() && IsDigit(text[at])) {
      tenths += static_cast<std::uint32_t>(text[at] - '0');
      digits = true;
      ++at;
    }
    while (at < text.size() && IsDigit(text[at])) ++at;  // finer than a tenth is not kept
  }
  if (!digits) return std::nullopt;
  Padding padding;
  while (at < text.size() && (text[at] == '*' || text[at] == '/')) {
    if (text[at] == '/') padding.mandatory = true;  // "*" scales by lines affected: one here
    ++at;
  }
  if (at == text.size() || text[at] != '>') return std::nullopt;
  padding.us = tenths * 100;
  padding.length = at + 1;
  return padding;
}

std::string WithPadding(std::string_view capability, bool pauses) {
  std::string kept;
  for (std::size_t at = 0; at < capability.size();) {
    const std::optional<Padding> padding = PaddingAt(capability.substr(at));
    if (!padding) {
      kept.push_back(capability[at++]);
      continue;
    }
    if (pauses || padding->mandatory) kept.append(capability.substr(at, padding->length));
    at += padding->length;
  }
  return kept;
}

void Output::Code(std::string_view capability) {
  for (std::size_t at = 0; at < capability.size();) {
    const std::size_t next = capability.find("$<", at);
    const std::string_view rest = next == std::string_view::npos ? std::string_view() : capability.substr(next);
    const std::optional<Padding> padding = PaddingAt(rest);
    if (!padding) {
      // A "$<" that starts no padding is copied itself, so the next search begins after it and the
      // loop moves on.
      const std::size_t end = next == std::string_view::npos ? capability.size() : next + 2;
      bytes_.append(capability.substr(at, end - at));
      at = end;
      continue;
    }
    bytes_.append(capability.substr(at, next - at));
    // A zero pause loses its mark but leaves no entry.
    if (padding->us > 0) pauses_.push_back({bytes_.size(), padding->us});
    at = next + padding->length;
  }
}

void Output::Append(const Output& other) {
  // Pauses go first, while bytes_ still has its old size: with 10 bytes held, a pause at 4 moves
  // to 14.
  for (const Pause& pause : other.pauses_) pauses_.push_back({bytes_.size() + pause.at, pause.us});
  bytes_ += other.bytes_;
}

}  // namespace hosts::terminal
