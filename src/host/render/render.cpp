/*
 * Reads the PC's display state and turns it into palette indices, then into RGB pixels. Snapshot
 * gathers mode, palette and spans over the PC's memory. In graphics mode those indices go straight
 * to ExpandPixels; in text mode the cells are first drawn as attribute colour indices, which then
 * take the same path. The text colours and glyph row masks are constant tables built at compile
 * time, so drawing keeps no state of its own.
 */
#include "host/render/render.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

#include "host/render/display.h"

#include "pc/host_side.h"

namespace host::render {
namespace {

// The underline cursor covers the two scan lines above the cell's bottom one.
constexpr int CursorFirstLine = 13;
constexpr int CursorLastLine = 14;

constexpr std::array<uint8_t, 48> MakeTextColours() {
  std::array<uint8_t, 48> colours{};
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = pc::vga::DacTo8Bit(pc::vga::TextColours[i]);
  return colours;
}

constexpr std::array<uint8_t, 48> text_colours = MakeTextColours();

// Each glyph row's eight bits as eight bytes, 0xFF where lit, in the order the pixels go:
// a cell's row is then one eight-byte store, where the page's first picture (code built for
// size, run before the browser has optimised it) spent milliseconds on 256,000 pixels.
constexpr std::array<std::array<uint8_t, 8>, 256> MakeLitMasks() {
  std::array<std::array<uint8_t, 8>, 256> masks{};
  for (size_t bits = 0; bits < masks.size(); ++bits) {
    // Bit 7 goes to byte 0, the leftmost pixel: 0xC1 becomes FF FF 00 00 00 00 00 FF.
    for (size_t k = 0; k < 8; ++k) masks[bits][k] = (bits & (0x80u >> k)) != 0 ? 0xFF : 0x00;
  }
  return masks;
}

constexpr std::array<std::array<uint8_t, 8>, 256> lit_masks = MakeLitMasks();

// Whatever is not the graphics mode counts as text.
bool TextShown() { return pc::vga::Mode() != pc::vga::GraphicsMode; }

// The indices are passed separately because a text snapshot has none of its own. They must number
// width * height, since the image's buffer is sized from them.
Image Expanded(const Display& display, std::span<const uint8_t> indices) {
  Image image{display.width, display.height, std::vector<uint8_t>(indices.size() * 3)};
  ExpandPixels(indices, display.palette, PixelBytes::Rgb, image.rgb);
  return image;
}

}  // namespace

Palette ShownPalette() {
  Palette palette{};
  if (TextShown()) {
    for (size_t i = 0; i < 16; ++i) palette[i] = {text_colours[i * 3], text_colours[i * 3 + 1], text_colours[i * 3 + 2]};
    return palette;
  }
  const auto& dac = pc::vga::Dac();
  for (size_t i = 0; i < palette.size(); ++i) {
    // A DAC channel has six bits, so the mask drops the upper two before the value is widened.
    palette[i] = {pc::vga::DacTo8Bit(dac[i * 3] & 0x3F), pc::vga::DacTo8Bit(dac[i * 3 + 1] & 0x3F),
                  pc::vga::DacTo8Bit(dac[i * 3 + 2] & 0x3F)};
  }
  return palette;
}

Display Snapshot() {
  Display display;
  display.mode = pc::vga::Mode();
  display.text = TextShown();
  display.palette = ShownPalette();
  if (!display.text) {
    display.width = pc::vga::GraphicsWidth;
    display.height = pc::vga::GraphicsHeight;
    display.indices = {&pc::memory[pc::Linear(pc::VgaSegment, 0)], size_t(display.width) * size_t(display.height)};
    return display;
  }
  display.width = TextWidth;
  display.height = TextHeight;
  display.cells = {&pc::memory[pc::Linear(pc::TextSegment, 0)], size_t(pc::vga::TextColumns) * pc::vga::TextRows * 2};
  const pc::vga::Cursor cursor = pc::vga::GetCursor();
  display.cursor_col = cursor.col;
  display.cursor_row = cursor.row;
  const auto cell = size_t(cursor.row * pc::vga::TextColumns + cursor.col) * 2;
  // The attribute is the odd byte of the cell. The remainder keeps the read inside the 4000 bytes
  // when the cursor stands past the last cell: row 25, column 0 gives 4001, which wraps to 1, the
  // first cell's attribute.
  display.cursor_colour = uint8_t(display.cells[(cell + 1) % display.cells.size()] & 0x0F);
  return display;
}

void ExpandPixels(std::span<const uint8_t> indices, const Palette& palette, PixelBytes bytes, std::span<uint8_t> out) {
  const size_t size = BytesPerPixel(bytes);
  // The shorter side decides, so neither span is overrun: 7 bytes of out at 3 a pixel take 2
  // pixels, and the last byte is left as it was.
  const size_t count = std::min(indices.size(), out.size() / size);
  if (bytes == PixelBytes::Rgbx) {
    // Each entry made a whole pixel once, so that a pixel is one four-byte copy.
    std::array<std::array<uint8_t, 4>, 256> pixels{};
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {palette[i].red, palette[i].green, palette[i].blue, 0xFF};
    uint8_t* pixel = out.data();
    for (size_t i = 0; i < count; ++i, pixel += 4) std::memcpy(pixel, pixels[indices[i]].data(), 4);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const Rgb& colour = palette[indices[i]];
    uint8_t* pixel = &out[i * size];
    pixel[0] = colour.red;
    pixel[1] = colour.green;
    pixel[2] = colour.blue;
  }
}

const std::array<uint8_t, 48>& TextColours() { return text_colours; }

// Works out one cell's 8 x 16 pixels from the character and attribute in text memory and writes
// them at the cell's place in the full-screen buffer, so indices must point to the start of all
// TextPixels, not to the cell.
void RenderTextCell(uint8_t* indices, int col, int row, bool cursor_here) {
  const uint16_t cell = uint16_t((row * pc::vga::TextColumns + col) * 2);
  const uint8_t code = pc::Byte(pc::TextSegment, cell);
  const uint8_t attribute = pc::Byte(pc::TextSegment, uint16_t(cell + 1));
  // Blink is off, so bit 7 makes the background bright.
  const auto fg = uint8_t(attribute & 0x0F);
  // Attribute 0x1E gives foreground 14 on background 1.
  const auto bg = uint8_t(attribute >> 4);
  // Every byte of ink and paper alike, so that the byte order of the host plays no part.
  constexpr uint64_t EachByte = 0x0101010101010101ull;
  // The multiplication repeats the colour in all eight bytes; with values up to 15 nothing carries
  // from one byte into the next.
  const uint64_t ink = fg * EachByte;
  const uint64_t paper = bg * EachByte;
  static_assert(TextCellWidth == 8);
  for (int line = 0; line < TextCellHeight; ++line) {
    uint8_t bits = pc::Byte(pc::FontSegment, uint16_t(pc::FontOffset + code * 8 + line / 2));
    // Applied after the glyph's byte is read and per screen line, so the bar covers the glyph
    // there in the cell's own foreground colour.
    if (cursor_here && line >= CursorFirstLine && line <= CursorLastLine) bits = 0xFF;
    uint64_t lit = 0;
    std::memcpy(&lit, lit_masks[bits].data(), sizeof lit);
    // Each mask byte is all ones or all zeros, so every pixel comes whole from ink or from paper.
    const uint64_t pixels = (ink & lit) | (paper & ~lit);
    std::memcpy(indices + size_t(row * TextCellHeight + line) * TextWidth + size_t(col * TextCellWidth), &pixels,
                sizeof pixels);
  }
}

void RenderTextIndices(bool show_cursor, std::span<uint8_t, TextPixels> indices) {
  // Read once for the whole screen. A cursor outside the 80 x 25 cells matches none of them and is
  // not drawn.
  const pc::vga::Cursor cursor = pc::vga::GetCursor();
  for (int row = 0; row < pc::vga::TextRows; ++row) {
    for (int col = 0; col < pc::vga::TextColumns; ++col) {
      RenderTextCell(indices.data(), col, row, show_cursor && cursor.col == col && cursor.row == row);
    }
  }
}

std::vector<uint8_t> RenderTextIndices(bool show_cursor) {
  std::vector<uint8_t> indices(TextPixels);
  RenderTextIndices(show_cursor, std::span<uint8_t, TextPixels>(indices.data(), TextPixels));
  return indices;
}

Image Render(bool show_text_cursor) {
  const Display display = Snapshot();
  if (!display.text) return Expanded(display, display.indices);
  // The temporary vector lives until Expanded returns, and the image holds its own pixels, so no
  // span outlives it.
  return Expanded(display, RenderTextIndices(show_text_cursor));
}

void RenderGraphicsRgbx(uint32_t* out) {
  const Display display = Snapshot();
  // The size of out is taken from the snapshot, not from the caller, who must provide room for all
  // 320 x 200 pixels. In text mode the indices are empty and nothing is written.
  ExpandPixels(display.indices, display.palette, PixelBytes::Rgbx,
               {reinterpret_cast<uint8_t*>(out), display.indices.size() * 4});
}

}  // namespace host::render
