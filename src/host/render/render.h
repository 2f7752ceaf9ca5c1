// What the display shows, as RGB: mode 13h as 320 x 200 through the DAC; text mode as
// 80 x 25 cells of 8 x 16 pixels (the 8 x 8 font with its rows doubled) in the 16 text
// colours. Hosts call it for each frame they show and for screenshots, the dump at the end.
// It reads the display through Snapshot and expands with ExpandPixels (display.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace host::render {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3, rows from the top
};

// The text screen's picture: 80 x 25 cells of 8 x 16 pixels, the 8 x 8 glyph with every row
// shown twice.
inline constexpr int TextCellWidth = 8;
inline constexpr int TextCellHeight = 16;
inline constexpr int TextWidth = 80 * TextCellWidth;
inline constexpr int TextHeight = 25 * TextCellHeight;
inline constexpr size_t TextPixels = size_t(TextWidth) * TextHeight;

// The 16 text colours (pc::vga::TextColours) as 8-bit RGB, attribute colour index 0..15.
const std::array<uint8_t, 48>& TextColours();

Image Render(bool show_text_cursor = false);
// One cell of the text screen as attribute colour indices (0..15) into indices, the text
// screen's TextWidth x TextHeight pixels: a window keeps them between frames and draws again
// only the cells that changed.
void RenderTextCell(uint8_t* indices, int col, int row, bool cursor_here);
// The text screen as attribute colour indices, TextWidth x TextHeight, the cursor drawn in
// when show_cursor: for a host that expands them itself (display.h).
std::vector<uint8_t> RenderTextIndices(bool show_cursor);
// The same into indices, for a host that keeps its buffer.
void RenderTextIndices(bool show_cursor, std::span<uint8_t, TextPixels> indices);
// Mode 13h only: 320 x 200 pixels as RGBX into out, which hosts upload: 4 bytes each, in
// memory order red, green, blue, 255 (SDL's RGBA32 / ABGR8888 on a little-endian host).
void RenderGraphicsRgbx(uint32_t* out);

}  // namespace host::render
