#include "pc/display.h"

#include <cstddef>

#include "pc/font.h"
#include "pc/memory.h"
#include "pc/vga.h"

namespace pc::display {
namespace {

constexpr int CellWidth = 8;
constexpr int CellHeight = 16;  // the 8 x 8 glyph with every row shown twice
// The underline cursor covers the two scan lines above the cell's bottom one.
constexpr int CursorFirstLine = 13;
constexpr int CursorLastLine = 14;

// The text colours: the primaries at two thirds, bit 3 adds a third to each, and colour 6
// is brown rather than dark yellow, as the text modes' palette has them.
constexpr std::array<uint8_t, 48> MakeTextColours() {
  std::array<uint8_t, 48> colours{};
  for (int i = 0; i < 16; ++i) {
    const int bright = (i & 8) ? 21 : 0;
    const int red = ((i & 4) ? 42 : 0) + bright;
    const int green = i == 6 ? 21 : ((i & 2) ? 42 : 0) + bright;
    const int blue = ((i & 1) ? 42 : 0) + bright;
    colours[size_t(i) * 3] = DacTo8Bit(uint8_t(red));
    colours[size_t(i) * 3 + 1] = DacTo8Bit(uint8_t(green));
    colours[size_t(i) * 3 + 2] = DacTo8Bit(uint8_t(blue));
  }
  return colours;
}

constexpr std::array<uint8_t, 48> text_colours = MakeTextColours();

// The DAC as 8-bit red, green, blue.
std::array<uint8_t, 768> DacColours() {
  std::array<uint8_t, 768> colours{};
  const auto& dac = vga::Dac();
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = DacTo8Bit(dac[i] & 0x3F);
  return colours;
}

Image RenderGraphics() {
  Image image{vga::GraphicsWidth, vga::GraphicsHeight, {}};
  image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
  const auto colours = DacColours();
  const uint8_t* pixels = &memory[Linear(VgaSegment, 0)];
  for (size_t i = 0; i < size_t(image.width) * size_t(image.height); ++i) {
    const size_t entry = size_t(pixels[i]) * 3;
    image.rgb[i * 3] = colours[entry];
    image.rgb[i * 3 + 1] = colours[entry + 1];
    image.rgb[i * 3 + 2] = colours[entry + 2];
  }
  return image;
}

Image RenderText(bool show_cursor) {
  Image image{vga::TextColumns * CellWidth, vga::TextRows * CellHeight, {}};
  image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
  const vga::Cursor cursor = vga::GetCursor();
  for (int row = 0; row < vga::TextRows; ++row) {
    for (int col = 0; col < vga::TextColumns; ++col) {
      const uint16_t cell = uint16_t((row * vga::TextColumns + col) * 2);
      const uint8_t code = Byte(TextSegment, cell);
      const uint8_t attribute = Byte(TextSegment, uint16_t(cell + 1));
      // Blink is off, so bit 7 makes the background bright.
      const uint8_t* fg = &text_colours[size_t(attribute & 0x0F) * 3];
      const uint8_t* bg = &text_colours[size_t(attribute >> 4) * 3];
      const bool cursor_here = show_cursor && cursor.col == col && cursor.row == row;
      for (int line = 0; line < CellHeight; ++line) {
        uint8_t bits = Byte(FontSegment, uint16_t(FontOffset + code * 8 + line / 2));
        if (cursor_here && line >= CursorFirstLine && line <= CursorLastLine) bits = 0xFF;
        uint8_t* out = &image.rgb[(size_t(row * CellHeight + line) * size_t(image.width) + size_t(col * CellWidth)) * 3];
        for (int k = 0; k < CellWidth; ++k) {
          const uint8_t* colour = (bits & (0x80 >> k)) ? fg : bg;
          out[k * 3] = colour[0];
          out[k * 3 + 1] = colour[1];
          out[k * 3 + 2] = colour[2];
        }
      }
    }
  }
  return image;
}

}  // namespace

const std::array<uint8_t, 48>& TextColours() { return text_colours; }

Image Render(bool show_text_cursor) {
  return vga::Mode() == vga::GraphicsMode ? RenderGraphics() : RenderText(show_text_cursor);
}

void RenderGraphicsRgbx(uint32_t* out) {
  const auto colours = DacColours();
  // Bytes in memory order red, green, blue, then 255, whatever the host's byte order.
  std::array<std::array<uint8_t, 4>, 256> lookup{};
  for (size_t i = 0; i < 256; ++i) lookup[i] = {colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2], 0xFF};
  auto* bytes = reinterpret_cast<uint8_t*>(out);
  const uint8_t* pixels = &memory[Linear(VgaSegment, 0)];
  for (size_t i = 0; i < size_t(vga::GraphicsWidth) * vga::GraphicsHeight; ++i) {
    const auto& colour = lookup[pixels[i]];
    bytes[i * 4] = colour[0];
    bytes[i * 4 + 1] = colour[1];
    bytes[i * 4 + 2] = colour[2];
    bytes[i * 4 + 3] = colour[3];
  }
}

}  // namespace pc::display
