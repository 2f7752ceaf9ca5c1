// The picture scaled into a window-sized buffer in one pass, as the window shows it: the
// whole-number nearest-neighbour stage and the linear smoothing step of a PictureLayout,
// black around the picture. A host that uploads the buffer copies it 1:1 (one streaming
// texture, one canvas put), with no scaling of its own. Hosts call it for every frame
// they draw; it keeps, for each thread, only what the next frame of the same layout reuses.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "host/render/picture_layout.h"

namespace host::render {

// A pixel of the buffer: red, green, blue and a spare byte of 255, in that order in memory
// on any host (SDL's RGBA32 / ABGR8888 on a little-endian one).
inline uint32_t Rgbx(uint8_t red, uint8_t green, uint8_t blue) {
  const uint8_t bytes[4] = {red, green, blue, 0xFF};
  uint32_t pixel = 0;
  std::memcpy(&pixel, bytes, sizeof pixel);
  return pixel;
}

// Mode 13h's picture: palette indices, each shown as its palette entry.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;  // width * height, rows from the top
  std::span<const uint32_t, 256> palette;
};

// The rendered text screen, or any RGB picture.
struct RgbPicture {
  int width = 0;
  int height = 0;
  const uint8_t* rgb = nullptr;  // width * height * 3, rows from the top
};

struct RgbxBuffer {
  uint32_t* pixels = nullptr;
  int width = 0;   // the drawable's size
  int height = 0;
  int stride = 0;  // pixels from the start of one row to the next, at least width
};

// The layout that text is drawn with: the whole-multiple stage alone, centred, so every dot
// of the font is the same number of pixels wide and high and every stem keeps one width,
// where the picture would be smoothed. A drawable smaller than the source leaves the
// layout as it is: the text is then shrunk, smoothed.
PictureLayout CrispLayout(const PictureLayout& layout, int sourceWidth, int sourceHeight,
                          int drawableWidth, int drawableHeight);

// Fills the whole buffer: the source through the layout (made by LayOutPicture or
// CrispLayout for the buffer's size and the source's), black elsewhere. Pixels of the
// picture outside the buffer are left out.
void ScalePicture(const IndexedPicture& source, const PictureLayout& layout, const RgbxBuffer& out);
void ScalePicture(const RgbPicture& source, const PictureLayout& layout, const RgbxBuffer& out);

}  // namespace host::render
