// The window's one pass from the display state to the window's pixels: palette indices
// scaled by render::PictureLayout (whole multiples by nearest neighbour, then the linear
// smoothing step) straight into 32-bit pixels of the window's format, black around the
// picture. window_draw.cpp calls it for every part of the window it draws again; it keeps
// no state.
#pragma once

#include <array>
#include <cstdint>

#include "host/render/picture_layout.h"

namespace host::sdl {

struct IndexedPixels {
  int width = 0;
  int height = 0;
  const uint8_t* indices = nullptr;            // width * height, rows from the top
  const std::array<uint32_t, 256>* palette = nullptr;  // each index as a pixel of the target
};

// Pixels of 4 bytes, the spare byte last in memory, red, green and blue in any order before it.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels from one row to the next
};

// The layout text is drawn with: the whole-multiple stage alone, centred in the drawable, so
// every dot of the font is as wide and as high as every other. A drawable smaller than the
// source keeps the smoothed layout.
render::PictureLayout CrispLayout(const render::PictureLayout& layout, int source_width, int source_height,
                                  int drawable_width, int drawable_height);

// Fills target, a part of the drawable whose top left corner is the drawable's (x, y): the
// source where layout puts the picture, black (0xFF000000, the spare byte set) elsewhere.
void ScaleInto(const IndexedPixels& source, const render::PictureLayout& layout, int x, int y,
               const PixelTarget& target);

}  // namespace host::sdl
