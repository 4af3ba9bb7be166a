#include <gtest/gtest.h>

#include "pc/pixels/pixels.h"

namespace {

using pc::pixels::BlinkPhase;
using pc::pixels::CellPos;
using pc::pixels::Renderer;

pc::ScreenSnapshot Blank() {
  pc::ScreenSnapshot screen;
  for (std::size_t i = 0; i < pc::ScreenBytes; i += 2) {
    screen.cells[i] = ' ';
    screen.cells[i + 1] = 0x07;
  }
  screen.cursorVisible = false;
  return screen;
}

TEST(PixelRenderer, RedrawsOnlyTheCellsThatChanged) {
  Renderer renderer;
  pc::ScreenSnapshot screen = Blank();
  EXPECT_EQ(renderer.Render(screen, {}).cells.size(), std::size_t{pc::ScreenColumns * pc::ScreenRows});
  EXPECT_TRUE(renderer.Render(screen, {}).Empty());
  screen.cells[pc::CellOffset(3, 2)] = 'A';
  screen.cells[pc::CellOffset(70, 20)] = 'B';
  const auto& changes = renderer.Render(screen, {});
  EXPECT_EQ(changes.cells, (std::vector<CellPos>{{3, 2}, {70, 20}}));
  EXPECT_EQ(changes.bounds, (pc::pixels::Rect{24, 32, 68 * 8, 19 * 16}));
  EXPECT_EQ(renderer.image(), pc::pixels::RenderScreen(screen));
}

}  // namespace
