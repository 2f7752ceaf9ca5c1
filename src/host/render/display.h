// The display state of the stand-in PC as every host reads it, in one snapshot: the mode,
// the picture's size, its palette indices (mode 13h) or the text screen's cells, the palette
// shown and the cursor. And the one expansion of palette indices to pixels. Hosts read the
// display only through here and render.h, never pc::memory piecemeal.
//
// The snapshot points into the PC's memory: it holds until the game runs on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace host::render {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};
using Palette = std::array<Rgb, 256>;

struct Display {
  bool text = false;  // text mode: cells; else mode 13h: indices
  uint8_t mode = 0;   // 3 or 0x13
  // The picture in pixels: mode 13h's 320 x 200, the text screen's 640 x 400 (TextWidth x
  // TextHeight of render.h).
  int width = 0;
  int height = 0;
  std::span<const uint8_t> indices;  // mode 13h: width * height palette indices, rows from the top
  std::span<const uint8_t> cells;    // text mode: 80 x 25 cells, each a character and an attribute
  // The colours shown: the DAC as 8-bit values in mode 13h; in text mode the 16 text colours,
  // attribute colour index 0..15, and black for the rest.
  Palette palette{};
  // Text mode: where the cursor stands, and its colour (the foreground of the cell's
  // attribute, an index into palette). Its blink is the host's.
  int cursor_col = 0;
  int cursor_row = 0;
  uint8_t cursor_colour = 0;
};

Display Snapshot();
// The colours shown, alone (Snapshot's palette).
Palette ShownPalette();

// How an expanded pixel lies in memory, whatever the machine's byte order: Rgb 3 bytes, red,
// green, blue; Rgbx 4 bytes, red, green, blue, 255 (SDL's RGBA32, a canvas's ImageData).
enum class PixelBytes : uint8_t { Rgb, Rgbx };
constexpr size_t BytesPerPixel(PixelBytes bytes) { return bytes == PixelBytes::Rgb ? 3 : 4; }

// Each index of indices as its palette entry into out, which holds indices.size() pixels.
void ExpandPixels(std::span<const uint8_t> indices, const Palette& palette, PixelBytes bytes,
                  std::span<uint8_t> out);

}  // namespace host::render
