// Words over the picture: the PC's glyphs at the asked size, kept inside the buffer, placed
// across the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render/overlay.h"
#include "pc/font.h"

namespace host::render {
namespace {

constexpr uint32_t Ink = 0xFFFFFFFF, Paper = 0x11111111, Picture = 0x77777777;

struct Canvas {
  Canvas(int w, int h) : pixels(std::size_t(w * h), Picture), buffer{pixels.data(), w, h, w} {}
  uint32_t At(int x, int y) const { return pixels[std::size_t(y * buffer.stride + x)]; }
  std::vector<uint32_t> pixels;
  RgbxBuffer buffer;
};

TEST(Overlay, AGlyphIsTheFontsDotsAtTheScaleOnItsPaper) {
  Canvas canvas(64, 32);
  const Rect box = DrawOverlayText(canvas.buffer, 3, 2, 2, "A", Ink, Paper);
  EXPECT_EQ(box, (Rect{3, 2, 20, 20}));
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      const bool lit = pc::Font8x8[std::size_t('A' * 8 + row)] & (0x80 >> col);
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          ASSERT_EQ(canvas.At(3 + 2 + col * 2 + dx, 2 + 2 + row * 2 + dy), lit ? Ink : Paper) << row << "," << col;
        }
      }
    }
  }
  EXPECT_EQ(canvas.At(2, 2), Picture);    // left of the box
  EXPECT_EQ(canvas.At(23, 2), Picture);   // right of it
  EXPECT_EQ(canvas.At(3, 22), Picture);   // below it
}

TEST(Overlay, TextOverTheEdgesIsCutAtTheBuffer) {
  // A buffer row with room to spare on its right: nothing may be written past the width.
  std::vector<uint32_t> pixels(16 * 8, Picture);
  const RgbxBuffer narrow{pixels.data(), 10, 8, 16};
  DrawOverlayText(narrow, -5, -3, 1, "WWWW", Ink, Paper);
  for (int y = 0; y < 8; ++y) {
    for (int x = 10; x < 16; ++x) EXPECT_EQ(pixels[std::size_t(y * 16 + x)], Picture);
  }
  EXPECT_EQ(pixels[0], Paper);
}

TEST(Overlay, ABoxSitsCentredAcrossThePictureAndShrinksToFitIt) {
  Canvas canvas(1280, 960);
  const Rect picture{0, 0, 1280, 960};  // four times 320 x 240: the game's text at 4
  const std::vector<std::string> lines = {"Paused", "press a key"};
  const Rect bottom = DrawOverlayBox(canvas.buffer, picture, lines, OverlayPlace::Bottom, Ink, Paper);
  EXPECT_EQ(bottom.w, (11 * 8 + 4) * 4);
  EXPECT_EQ(bottom.x, (1280 - bottom.w) / 2);
  EXPECT_LT(bottom.y + bottom.h, 960);
  EXPECT_GT(bottom.y, 960 / 2);

  const Rect top = DrawOverlayBox(canvas.buffer, picture, lines, OverlayPlace::Top, Ink, Paper);
  EXPECT_LT(top.y, 960 / 4);

  // 50 characters do not fit at 4 (1,616 pixels): the scale steps down until they do.
  const std::vector<std::string> wide = {std::string(50, 'x')};
  const Rect shrunk = DrawOverlayBox(canvas.buffer, picture, wide, OverlayPlace::Centre, Ink, Paper);
  EXPECT_LE(shrunk.w, picture.w);
  EXPECT_EQ(shrunk.w, (50 * 8 + 4) * 3);
}

}  // namespace
}  // namespace host::render
