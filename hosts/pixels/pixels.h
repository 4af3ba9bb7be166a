// The displayed text screen in pixels, as the PC's adapter draws it: 8x16
// glyphs of code page 437, the CGA's sixteen colours or the monochrome
// adapter's phosphor, blinking text and the blinking cursor. Every host
// that shows pixels (a window, a page, a picture) draws through this one
// renderer, so all of them show the same image.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "hosts/adapter/colours.h"
#include "hosts/pacing/blink.h"
#include "pc/snapshot.h"

namespace pc::pixels {

inline constexpr int CellWidth = 8;
inline constexpr int CellHeight = 16;
inline constexpr int ImageWidth = ScreenColumns * CellWidth;  // 640
inline constexpr int ImageHeight = ScreenRows * CellHeight;   // 400

using pc::Rgb;

// An RGB picture: 3 bytes a pixel (red, green, blue), rows top to bottom
// with no padding between them.
struct Image {
  int width = ImageWidth;
  int height = ImageHeight;
  std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(static_cast<std::size_t>(ImageWidth) * ImageHeight * 3);

  Rgb At(int x, int y) const;
  void Set(int x, int y, Rgb colour);
  friend bool operator==(const Image&, const Image&) = default;
};

// --- Blink ---
// The blink clock is the pacing's (hosts/pacing/blink.h).
using pacing::BlinkPhase;

// --- Colours ---
// The colour adapter's are pc::CgaColours. The monochrome monitor's phosphor at normal and at bright intensity.
inline constexpr Rgb MonoNormal{0x00, 0xAA, 0x00};
inline constexpr Rgb MonoBright{0x55, 0xFF, 0x55};

// --- Font ---
// Code page 437 code's glyph: 16 rows top first, bit 7 the leftmost pixel.
const std::array<std::uint8_t, CellHeight>& Glyph(std::uint8_t code);

// --- Rendering ---
struct CellPos {
  int column = 0;
  int row = 0;
  friend bool operator==(const CellPos&, const CellPos&) = default;
};

// A rectangle of pixels.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The pixel rectangle of one cell.
constexpr Rect CellRect(CellPos cell) {
  return {cell.column * CellWidth, cell.row * CellHeight, CellWidth, CellHeight};
}

// What one frame changed: the cells whose pixels were redrawn, row by row,
// and the smallest pixel rectangle holding all of them (empty if none).
struct Changes {
  std::vector<CellPos> cells;
  Rect bounds;
  bool Empty() const { return cells.empty(); }
};

// Keeps the image of the last frame and redraws only the cells whose look
// changed: their character or attribute, the blink of their text, the
// cursor on them, or the video mode.
class Renderer {
 public:
  // Draws the screen as shown at phase; the first frame (and the one after
  // Invalidate) redraws and reports every cell.
  const Changes& Render(const ScreenSnapshot& screen, BlinkPhase phase);
  void Invalidate() { valid_ = false; }

  const Image& image() const { return image_; }
  const Changes& changes() const { return changes_; }

 private:
  Image image_;
  Changes changes_;
  std::array<std::uint64_t, ScreenColumns * ScreenRows> looks_{};
  ScreenSnapshot last_;
  BlinkPhase lastPhase_;
  bool valid_ = false;
};

// One frame from nothing, for pictures and tests.
Image RenderScreen(const ScreenSnapshot& screen, BlinkPhase phase = {});

}  // namespace pc::pixels
