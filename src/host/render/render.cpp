/*
 * Builds a whole picture from the emulated display memory on each call and keeps nothing between
 * calls except the constant text colours. Render chooses by the current mode and returns three
 * bytes per pixel; RenderGraphicsRgbx writes four per pixel into the caller's buffer. Both
 * graphics paths take their colours from DacColours, so they agree.
 */
#include "host/render/render.h"

#include <cstddef>

#include "pc/font.h"
#include "pc/memory.h"
#include "pc/vga.h"

namespace host::render {
namespace {

constexpr int CellWidth = 8;
constexpr int CellHeight = 16;  // the 8 x 8 glyph with every row shown twice
// The underline cursor covers the two scan lines above the cell's bottom one.
constexpr int CursorFirstLine = 13;
constexpr int CursorLastLine = 14;

constexpr std::array<uint8_t, 48> MakeTextColours() {
  std::array<uint8_t, 48> colours{};
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = pc::vga::DacTo8Bit(pc::vga::TextColours[i]);
  return colours;
}

constexpr std::array<uint8_t, 48> text_colours = MakeTextColours();

// The DAC as 8-bit red, green, blue.
std::array<uint8_t, 768> DacColours() {
  std::array<uint8_t, 768> colours{};
  const auto& dac = pc::vga::Dac();
  // Masking keeps each component within 0 to 63, the six bits of a DAC value, before it is
  // widened.
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = pc::vga::DacTo8Bit(dac[i] & 0x3F);
  return colours;
}

Image RenderGraphics() {
  Image image{pc::vga::GraphicsWidth, pc::vga::GraphicsHeight, {}};
  image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
  const auto colours = DacColours();
  const uint8_t* pixels = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
  for (size_t i = 0; i < size_t(image.width) * size_t(image.height); ++i) {
    // Each palette entry is three bytes, so pixel value 5 reads colours 15, 16 and 17.
    const size_t entry = size_t(pixels[i]) * 3;
    image.rgb[i * 3] = colours[entry];
    image.rgb[i * 3 + 1] = colours[entry + 1];
    image.rgb[i * 3 + 2] = colours[entry + 2];
  }
  return image;
}

Image RenderText(bool show_cursor) {
  Image image{pc::vga::TextColumns * CellWidth, pc::vga::TextRows * CellHeight, {}};
  image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
  const pc::vga::Cursor cursor = pc::vga::GetCursor();
  for (int row = 0; row < pc::vga::TextRows; ++row) {
    for (int col = 0; col < pc::vga::TextColumns; ++col) {
      // A cell is a character byte followed by its attribute: row 2, column 3 is at (2 * 80 + 3) *
      // 2 = 326, its attribute at 327.
      const uint16_t cell = uint16_t((row * pc::vga::TextColumns + col) * 2);
      const uint8_t code = pc::Byte(pc::TextSegment, cell);
      const uint8_t attribute = pc::Byte(pc::TextSegment, uint16_t(cell + 1));
      // Blink is off, so bit 7 makes the background bright.
      const uint8_t* fg = &text_colours[size_t(attribute & 0x0F) * 3];
      // Attribute 0x1E gives foreground 14, at offset 42 in the table, and background 1, at offset
      // 3.
      const uint8_t* bg = &text_colours[size_t(attribute >> 4) * 3];
      // A cursor position outside the grid matches no cell, so no cursor is drawn.
      const bool cursor_here = show_cursor && cursor.col == col && cursor.row == row;
      for (int line = 0; line < CellHeight; ++line) {
        uint8_t bits = pc::Byte(pc::FontSegment, uint16_t(pc::FontOffset + code * 8 + line / 2));
        // Setting every bit draws the cursor in the cell's own foreground colour.
        if (cursor_here && line >= CursorFirstLine && line <= CursorLastLine) bits = 0xFF;
        uint8_t* out = &image.rgb[(size_t(row * CellHeight + line) * size_t(image.width) + size_t(col * CellWidth)) * 3];
        for (int k = 0; k < CellWidth; ++k) {
          // Bit 7 is the leftmost pixel.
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
  // Any mode other than GraphicsMode is drawn as text, and the cursor flag has no effect in
  // graphics.
  return pc::vga::Mode() == pc::vga::GraphicsMode ? RenderGraphics() : RenderText(show_text_cursor);
}

// The mode is not checked here, and out must have room for 64,000 pixels.
void RenderGraphicsRgbx(uint32_t* out) {
  const auto colours = DacColours();
  // Bytes in memory order red, green, blue, then 255, whatever the host's byte order.
  std::array<std::array<uint8_t, 4>, 256> lookup{};
  // Packing the 256 colours once leaves a single lookup for each pixel.
  for (size_t i = 0; i < 256; ++i) lookup[i] = {colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2], 0xFF};
  // Writing single bytes fixes their order in memory; storing whole uint32_t values would make it
  // depend on the host.
  auto* bytes = reinterpret_cast<uint8_t*>(out);
  const uint8_t* pixels = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
  for (size_t i = 0; i < size_t(pc::vga::GraphicsWidth) * pc::vga::GraphicsHeight; ++i) {
    const auto& colour = lookup[pixels[i]];
    bytes[i * 4] = colour[0];
    bytes[i * 4 + 1] = colour[1];
    bytes[i * 4 + 2] = colour[2];
    bytes[i * 4 + 3] = colour[3];
  }
}

}  // namespace host::render
