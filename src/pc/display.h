// What the display shows, as RGB, for hosts and dumps: mode 13h as 320 x 200 through the
// DAC; text mode as 80 x 25 cells of 8 x 16 pixels (the 8 x 8 font with its rows doubled)
// in the 16 text colours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pc::display {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3, rows from the top
};

// A 6-bit DAC value as 8 bits: (v << 2) | (v >> 4), so 63 becomes 255.
inline constexpr uint8_t DacTo8Bit(uint8_t v) { return uint8_t((v << 2) | (v >> 4)); }

// The 16 text colours as RGB, attribute colour index 0..15.
const std::array<uint8_t, 48>& TextColours();

Image Render(bool show_text_cursor = false);
// Mode 13h only: 320 x 200 pixels as RGBX into out, which hosts upload: 4 bytes each, in
// memory order red, green, blue, 255 (SDL's RGBA32 / ABGR8888 on a little-endian host).
void RenderGraphicsRgbx(uint32_t* out);

}  // namespace pc::display
