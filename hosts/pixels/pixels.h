// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The displayed text screen in pixels, as the PC's adapter draws it: code
// page 437 in the adapter's own font, the sixteen colours or the
// monochrome adapter's phosphor, blinking text and the blinking cursor.
// Every host that shows pixels (a window, a page, a picture) draws through
// this one renderer, so all of them show the same image.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "hosts/adapter/colours.h"
#include "hosts/pacing/blink.h"
#include "pc/snapshot.h"

namespace hosts::pixels {

// --- Looks ---
// The adapters the picture can look like. The colour adapter's 8x16 font
// at 640x400 is the default; the CGA's own 8x8 font at 640x200 shows each
// scan line twice, so its picture is 640x400 too; the monochrome adapter
// (video mode 7) shows its 9x14 font at 720x350.
enum class Look : std::uint8_t { Colour, Cga, Monochrome };

struct Geometry {
  int cellWidth = 0;  // pixels of one cell in the picture
  int cellHeight = 0;
  int width = 0;  // the whole picture
  int height = 0;
  // The picture's height on the PC's monitor, whose screen is 4:3: as many
  // rows of square pixels as the picture fills there (a pixel is taller
  // than wide: 1.2 times on the colour monitors, 1.54 on the monochrome one).
  int monitorHeight = 0;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};
Geometry GeometryOf(Look look);
// The look a screen has on its own adapter: the monochrome one in mode 7.
Look NativeLook(const pc::ScreenSnapshot& screen);

// How a host shows the screen: the look, and the colours.
struct Appearance {
  Look look = Look::Colour;
  // Colours that colour-blind players tell apart: the players' marks stay
  // distinct under each kind of dichromacy (hosts/pixels/palette.h).
  bool colourBlind = false;
  // With the monochrome look: the game's colours as the styles of a
  // terminal without colours (reverse, bright, underline, dim), so that
  // every player's marks can be seen, not the adapter's own attributes,
  // in which only player 1's marks stand out.
  bool styles = false;
  friend bool operator==(const Appearance&, const Appearance&) = default;
};

// The default look's sizes, for pictures drawn in it.
inline constexpr int CellWidth = 8;
inline constexpr int CellHeight = 16;
inline constexpr int ImageWidth = pc::ScreenColumns * CellWidth;  // 640
inline constexpr int ImageHeight = pc::ScreenRows * CellHeight;   // 400

using hosts::Rgb;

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

// A black picture of width x height pixels.
Image BlackImage(int width, int height);

// --- Blink ---
// The blink clock is the pacing's (hosts/pacing/blink.h).
using pacing::BlinkPhase;

// --- Colours ---
// The colour adapter's are hosts::CgaColours (or, for colour-blind players,
// pixels::ColourBlindColours). The monochrome monitor's phosphor at normal
// and at bright intensity, and dimmed for the styles' dim text.
inline constexpr Rgb MonoNormal{0x00, 0xAA, 0x00};
inline constexpr Rgb MonoBright{0x55, 0xFF, 0x55};
inline constexpr Rgb MonoDim{0x00, 0x55, 0x00};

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

// The pixel rectangle of one cell in a look.
Rect CellRect(Look look, CellPos cell);

// What one frame changed: the cells whose pixels were redrawn, row by row,
// and the smallest pixel rectangle holding all of them (empty if none).
struct Changes {
  std::vector<CellPos> cells;
  Rect bounds;
  bool Empty() const { return cells.empty(); }
};

// Keeps the image of the last frame and redraws only the cells whose look
// changed: their character or attribute, the blink of their text, the
// cursor on them, or the video mode. The look decides the font and the
// picture's size, the screen's video mode its colours and the scan lines
// its cursor and underline count in.
class Renderer {
 public:
  explicit Renderer(Appearance appearance = {});

  // Draws the screen as shown at phase; the first frame (and the one after
  // Invalidate or a new appearance) redraws and reports every cell.
  const Changes& Render(const pc::ScreenSnapshot& screen, BlinkPhase phase);
  void Invalidate() { valid_ = false; }
  // From the next frame on: the image takes the new look's size.
  void SetAppearance(Appearance appearance);

  const Appearance& appearance() const { return appearance_; }
  const Image& image() const { return image_; }
  const Changes& changes() const { return changes_; }

 private:
  Appearance appearance_;
  Geometry geometry_;
  Image image_;
  Changes changes_;
  std::array<std::uint64_t, pc::ScreenColumns * pc::ScreenRows> looks_{};
  pc::ScreenSnapshot last_;
  BlinkPhase lastPhase_;
  bool valid_ = false;
};

// One frame from nothing, for pictures and tests: in the screen's own
// look unless one is given.
Image RenderScreen(const pc::ScreenSnapshot& screen, BlinkPhase phase = {});
Image RenderScreen(const pc::ScreenSnapshot& screen, BlinkPhase phase, Appearance appearance);

}  // namespace hosts::pixels
