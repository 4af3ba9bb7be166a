// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "tools/export/apng.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace record_export {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a whole animated PNG in memory as a row of chunks, then writes it to disk in one go. For
// each picture after the first, WriteApng has Changed compare it with the one before and Deflated
// pack the pixels of that rectangle. Chunk then frames the bytes, and the numbers in them go
// through Put32 and Put16, highest byte first as PNG wants.
void Put32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}
void Put16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// The length counts the data alone, while the CRC covers type and data, so those two are joined
// first.
void Chunk(Bytes& file, std::string_view type, const Bytes& data) {
  Put32(file, static_cast<std::uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  file.insert(file.end(), body.begin(), body.end());
  Put32(file, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs; empty if none.
Box Changed(const hosts::pixels::Image& before, const hosts::pixels::Image& after) {
  // The edges start inside out: the first differing pixel sets all four, and right stays -1 when
  // nothing differs. Both images must have the same size, as before is read at offsets worked out
  // from after.
  int left = after.width, right = -1, top = after.height, bottom = -1;
  for (int y = 0; y < after.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * after.width * 3;
    for (int x = 0; x < after.width; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x) * 3;
      if (std::equal(after.rgb.begin() + static_cast<std::ptrdiff_t>(at),
                     after.rgb.begin() + static_cast<std::ptrdiff_t>(at + 3),
                     before.rgb.begin() + static_cast<std::ptrdiff_t>(at)))
        continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {0, 0, 1, 1};  // an APNG frame holds at least one pixel
  // Both edges are inclusive, hence the 1: differences from x 3 to x 5 give a width of 3.
  return {left, top, right - left + 1, bottom - top + 1};
}

// The rectangle's rows, each after its filter byte (none), deflated.
Bytes Deflated(const hosts::pixels::Image& image, const Box& box) {
  Bytes raw;
  // Three bytes a pixel and one filter byte a row: 62 bytes for a box 10 wide and 2 high.
  raw.reserve(static_cast<std::size_t>(box.height) * (box.width * 3 + 1));
  for (int y = box.y; y < box.y + box.height; ++y) {
    raw.push_back(0);
    const auto from = image.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * image.width + box.x) * 3;
    raw.insert(raw.end(), from, from + static_cast<std::ptrdiff_t>(box.width) * 3);
  }
  // size goes in as the room available and comes back as the bytes used, so packed is cut to it
  // afterwards.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("cannot compress a frame");
  packed.resize(size);
  return packed;
}

}  // namespace

void WriteApng(const std::string& path, const std::vector<Picture>& pictures) {
  if (pictures.empty()) throw std::runtime_error("no frame to write");
  const hosts::pixels::Image& first = pictures.front().image;
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Put32(header, static_cast<std::uint32_t>(first.width));
  Put32(header, static_cast<std::uint32_t>(first.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter choice, not interlaced
  Chunk(file, "IHDR", header);
  Bytes control;
  Put32(control, static_cast<std::uint32_t>(pictures.size()));
  Put32(control, 0);  // plays for ever
  Chunk(file, "acTL", control);
  // fcTL and fdAT chunks share this one count, and IDAT carries no number: three pictures give
  // fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
  std::uint32_t sequence = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& picture = pictures[i];
    const Box box = i == 0 ? Box{0, 0, first.width, first.height} : Changed(pictures[i - 1].image, picture.image);
    Bytes frame;
    Put32(frame, sequence++);
    Put32(frame, static_cast<std::uint32_t>(box.width));
    Put32(frame, static_cast<std::uint32_t>(box.height));
    Put32(frame, static_cast<std::uint32_t>(box.x));
    Put32(frame, static_cast<std::uint32_t>(box.y));
    // The delay is a 16-bit count of thousandths of a second: 0 becomes 1, and 70000 becomes 65535
    // instead of wrapping.
    Put16(frame, static_cast<std::uint16_t>(std::clamp(picture.ms, 1, 65535)));
    Put16(frame, 1000);
    // The canvas must keep the previous picture, since pixels outside the box are not sent again.
    frame.push_back(0);  // dispose: none, the next frame draws over this one
    frame.push_back(0);  // blend: source
    Chunk(file, "fcTL", frame);
    const Bytes data = Deflated(picture.image, box);
    if (i == 0) {
      Chunk(file, "IDAT", data);
    } else {
      Bytes body;
      Put32(body, sequence++);
      body.insert(body.end(), data.begin(), data.end());
      Chunk(file, "fdAT", body);
    }
  }
  Chunk(file, "IEND", {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace record_export
