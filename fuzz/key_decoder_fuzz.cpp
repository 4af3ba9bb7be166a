// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The terminal's key decoder under any bytes, fed in pieces of any size:
// the first byte picks the piece size and whether the locale is UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "hosts/terminal/keydecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 0x80) != 0;
  const std::size_t piece = (data[0] & 0x0F) + 1u;
  hosts::terminal::KeyDecoder decoder(utf8);
  std::vector<pc::Stroke> keys;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.Feed(bytes.substr(at, piece), keys);
    if ((data[0] & 0x40) != 0 && decoder.Waiting()) decoder.Expire(keys);
  }
  decoder.Expire(keys);
  if (decoder.Waiting()) std::abort();  // nothing is held back once the delay has passed
  // Every byte yields at most one key, and no key is empty.
  if (keys.size() > bytes.size()) std::abort();
  for (const pc::Stroke& stroke : keys)
    if (stroke.kind != pc::Stroke::Kind::Break && stroke.key.ch == 0 && stroke.key.scan == 0) std::abort();
  return 0;
}
