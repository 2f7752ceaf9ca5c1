/*
 * Sets up video memory, the DAC and the cursor of the emulated machine, then compares single
 * rendered pixels with values worked out by hand. The same state is read in two ways: as a
 * finished RGB image, and as a snapshot of palette and indices that is expanded to pixel bytes
 * afterwards. The text tests set no mode and so depend on the fixture starting in the 80 x 25 text
 * mode, while the graphics checks switch mode before they write a pixel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/render/display.h"
#include "host/render/render.h"
#include "pc/machine_fixture.h"
#include "pc/vga.h"

namespace {

using DisplayTest = MachineTest;

// Rows follow each other without padding, three bytes a pixel. Nothing checks x and y, so a test
// asserts the image's size before it reads from it.
std::array<uint8_t, 3> RgbAt(const host::render::Image& image, int x, int y) {
  const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 3;
  return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}

TEST_F(DisplayTest, SixBitValuesBecomeEightBits) {
  EXPECT_EQ(pc::vga::DacTo8Bit(0), 0);
  // 21 and 42 are a third and two thirds of 63 and must stay so of 255. Multiplying by four alone
  // would give 84, 168 and, for 63, 252.
  EXPECT_EQ(pc::vga::DacTo8Bit(21), 0x55);
  EXPECT_EQ(pc::vga::DacTo8Bit(42), 0xAA);
  EXPECT_EQ(pc::vga::DacTo8Bit(63), 0xFF);
}

TEST_F(DisplayTest, GraphicsModeShowsPixelsThroughTheDac) {
  pc::vga::SetMode(pc::vga::GraphicsMode);
  auto& dac = pc::vga::Dac();
  dac[243 * 3] = 63, dac[243 * 3 + 1] = 32, dac[243 * 3 + 2] = 1;
  // The last visible pixel, offset 63999; the next line writes the first byte beyond the picture.
  pc::Byte(pc::VgaSegment, 199 * 320 + 319) = 243;
  pc::Byte(pc::VgaSegment, 64000) = 243;  // not shown

  const host::render::Image image = host::render::Render();
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  ASSERT_EQ(image.rgb.size(), 320u * 200 * 3);
  EXPECT_EQ(RgbAt(image, 319, 199), (std::array<uint8_t, 3>{255, 130, 4}));
  EXPECT_EQ(RgbAt(image, 0, 0), (std::array<uint8_t, 3>{0, 0, 0}));

  std::vector<uint32_t> rgbx(320 * 200);
  host::render::RenderGraphicsRgbx(rgbx.data());
  // Read as bytes in memory, so the expected order holds whatever the machine's endianness.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&rgbx[199 * 320 + 319]);
  EXPECT_EQ((std::array<uint8_t, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::array<uint8_t, 4>{255, 130, 4, 255}));
}

TEST_F(DisplayTest, TextModeDrawsCellsOfDoubledGlyphRowsInTheTextColours) {
  // Glyph row 0 lights only columns 0 and 7, row 7 lights all eight, and the rows between are
  // blank.
  SetGlyph('H', {0x81, 0, 0, 0, 0, 0, 0, 0xFF});
  // Column 1, row 2: light cyan on a bright red background (bit 7 is not blink).
  pc::Byte(pc::TextSegment, (2 * 80 + 1) * 2) = 'H';
  // The low four bits, 0xB, are the foreground and the high four, 0xC, the background; with bit 7
  // taken as blink the background would be colour 4.
  pc::Byte(pc::TextSegment, (2 * 80 + 1) * 2 + 1) = 0xCB;

  const host::render::Image image = host::render::Render();
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  const std::array<uint8_t, 3> cyan{0x55, 0xFF, 0xFF}, red{0xFF, 0x55, 0x55}, grey{0xAA, 0xAA, 0xAA};
  // A cell is 8 x 16 pixels: column 1 starts at 8, row 2 at 32.
  const int x = 8, y = 32;
  EXPECT_EQ(RgbAt(image, x, y), cyan);
  EXPECT_EQ(RgbAt(image, x, y + 1), cyan);  // each glyph row twice
  EXPECT_EQ(RgbAt(image, x + 7, y), cyan);
  EXPECT_EQ(RgbAt(image, x + 1, y), red);
  EXPECT_EQ(RgbAt(image, x, y + 2), red);
  EXPECT_EQ(RgbAt(image, x + 4, y + 15), cyan);
  EXPECT_EQ(RgbAt(image, 0, 0), (std::array<uint8_t, 3>{0, 0, 0}));  // a blank in attribute 7

  // The cursor shows as an underline in the cell's foreground.
  pc::vga::SetCursor({0, 0});
  pc::Byte(pc::TextSegment, 1) = 0x07;
  const host::render::Image with_cursor = host::render::Render(true);
  EXPECT_EQ(RgbAt(with_cursor, 3, 14), grey);
  EXPECT_EQ(RgbAt(with_cursor, 3, 12), (std::array<uint8_t, 3>{0, 0, 0}));

  const auto& colours = host::render::TextColours();
  // Entry 6 is brown: its green is 0x55, where the pattern of the other dark colours would give
  // 0xAA.
  EXPECT_EQ((std::array<uint8_t, 3>{colours[18], colours[19], colours[20]}), (std::array<uint8_t, 3>{0xAA, 0x55, 0x00}));
}

// What a host reads of the display, in each mode: the page draws the cursor in the colour
// the snapshot gives, and uploads what the expansion wrote byte for byte.
TEST_F(DisplayTest, TheSnapshotGivesTheShownPaletteTheIndicesAndTheCursorsColour) {
  using host::render::Rgb;
  pc::vga::SetCursor({5, 3});
  pc::Byte(pc::TextSegment, (3 * 80 + 5) * 2 + 1) = 0x1E;  // yellow on blue
  host::render::Display text = host::render::Snapshot();
  EXPECT_TRUE(text.text);
  // Two numbers are checked in one: 640 * 1000 + 400. The cursor below is packed alike, 5 * 100 +
  // 3.
  EXPECT_EQ(text.width * 1000 + text.height, 640'400);
  EXPECT_EQ(text.cells.size(), 80u * 25 * 2);
  EXPECT_EQ(text.cursor_col * 100 + text.cursor_row, 503);
  EXPECT_EQ(text.cursor_colour, 14);
  EXPECT_EQ(text.palette[14], (Rgb{0xFF, 0xFF, 0x55}));
  // Text has sixteen colours, and the entry after them is black.
  EXPECT_EQ(text.palette[16], (Rgb{0, 0, 0}));

  pc::vga::SetMode(pc::vga::GraphicsMode);
  auto& dac = pc::vga::Dac();
  dac[200 * 3] = 63, dac[200 * 3 + 1] = 32, dac[200 * 3 + 2] = 1 | 0xC0;  // the top bits are not shown
  pc::Byte(pc::VgaSegment, 320 + 2) = 200;
  const host::render::Display picture = host::render::Snapshot();
  EXPECT_FALSE(picture.text);
  ASSERT_EQ(picture.indices.size(), 64000u);
  EXPECT_EQ(picture.indices[322], 200);
  EXPECT_EQ(picture.palette[200], (Rgb{255, 130, 4}));

  const uint8_t indices[] = {200, 0};
  // Two pixels need eight bytes as Rgbx but six as Rgb; the seventh must keep its 0x11.
  std::vector<uint8_t> rgbx(8, 0x11), rgb(7, 0x11);
  host::render::ExpandPixels(indices, picture.palette, host::render::PixelBytes::Rgbx, rgbx);
  host::render::ExpandPixels(indices, picture.palette, host::render::PixelBytes::Rgb, rgb);
  EXPECT_EQ(rgbx, (std::vector<uint8_t>{255, 130, 4, 255, 0, 0, 0, 255}));
  EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 130, 4, 0, 0, 0, 0x11}));
}

}  // namespace
