/*
 * Draws text into a pixel buffer as filled rectangles: first a box of paper, then each lit font
 * dot as a scaled square of ink. Both public drawing functions go through Fill, the one place that
 * writes pixels and clips to the buffer, so callers may pass positions partly or wholly outside
 * it. The boxes they return are not clipped.
 */
#include "host/render/overlay.h"

#include <algorithm>
#include <cstddef>

#include "pc/font.h"

namespace host::render {
namespace {

constexpr int GlyphSize = 8;

void Fill(const RgbxBuffer& out, Rect area, uint32_t colour) {
  const int left = std::max(area.x, 0), right = std::min(area.x + area.w, out.width);
  const int top = std::max(area.y, 0), bottom = std::min(area.y + area.h, out.height);
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = out.pixels + std::ptrdiff_t(y) * out.stride;
    // An area wholly beside the buffer gives right < left, for example 640 and 700; the max turns
    // that into an empty range, as std::fill must not get an end before its start. The stride
    // counts pixels, not bytes.
    std::fill(row + left, row + std::max(left, right), colour);
  }
}

void DrawGlyph(const RgbxBuffer& out, int x, int y, int scale, uint8_t character, uint32_t ink) {
  for (int row = 0; row < GlyphSize; ++row) {
    const uint8_t bits = pc::Font8x8[std::size_t(character) * GlyphSize + std::size_t(row)];
    for (int col = 0; col < GlyphSize; ++col) {
      // Bit 7 is the leftmost dot. Unlit dots are left alone, so the paper must be filled before
      // the glyphs.
      if (bits & (0x80 >> col)) Fill(out, {x + col * scale, y + row * scale, scale, scale}, ink);
    }
  }
}

}  // namespace

int OverlayScale(const Rect& picture) { return std::max(1, picture.h / 200); }

Rect DrawOverlayText(const RgbxBuffer& out, int x, int y, int scale, std::string_view cp437, uint32_t ink,
                     uint32_t paper) {
  const Rect box{x, y, (int(cp437.size()) * GlyphSize + 2) * scale, (GlyphSize + 2) * scale};
  Fill(out, box, paper);
  int glyph_x = x + scale;
  for (char c : cp437) {
    // The cast matters where char is signed: code 0xDB would otherwise be negative, not 219.
    DrawGlyph(out, glyph_x, y + scale, scale, uint8_t(c), ink);
    glyph_x += GlyphSize * scale;
  }
  return box;
}

Rect DrawOverlayBox(const RgbxBuffer& out, const Rect& picture, std::span<const std::string> cp437_lines,
                    OverlayPlace place, uint32_t ink, uint32_t paper) {
  std::size_t widest = 0;
  for (const std::string& line : cp437_lines) widest = std::max(widest, line.size());
  // The loop below shrinks the text until the widest line and its two-dot borders fit. With a 960
  // x 800 picture and 40 characters, scale 4 needs 1296 pixels, 3 needs 972 and 2 needs 648, so 2
  // is used. It stops at 1 even if the line is still too wide; the box then sticks out evenly on
  // both sides.
  int scale = OverlayScale(picture);
  while (scale > 1 && (int(widest) * GlyphSize + 2 * 2) * scale > picture.w) --scale;

  const int line_height = GlyphSize * scale;
  Rect box{0, 0, (int(widest) * GlyphSize + 2 * 2) * scale, (int(cp437_lines.size()) * GlyphSize + 2 * 2) * scale};
  box.x = picture.x + (picture.w - box.w) / 2;
  const int margin = 2 * line_height;
  switch (place) {
    case OverlayPlace::Top: box.y = picture.y + margin; break;
    case OverlayPlace::Bottom: box.y = picture.y + picture.h - margin - box.h; break;
    case OverlayPlace::Centre: box.y = picture.y + (picture.h - box.h) / 2; break;
  }
  Fill(out, box, paper);
  int y = box.y + 2 * scale;
  for (const std::string& line : cp437_lines) {
    // Each line centred in the box.
    const int x = box.x + (box.w - int(line.size()) * GlyphSize * scale) / 2;
    for (std::size_t i = 0; i < line.size(); ++i) {
      DrawGlyph(out, x + int(i) * GlyphSize * scale, y, scale, uint8_t(line[i]), ink);
    }
    y += line_height;
  }
  return box;
}

}  // namespace host::render
