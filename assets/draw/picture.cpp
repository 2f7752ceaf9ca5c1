/*
 * Holds the pixel and palette access and the drawing tools built on it. The shapes and letters all
 * end in Picture::Set, which drops pixels outside the picture, so none of them clips for itself.
 * Shades become palette entries through SetRamp, which lays out a run of colours, and Dithered,
 * which picks one with the help of Bayer. Noise and Fbm draw their values from Hash, which keeps
 * no state, so results depend on the arguments alone and not on the order of calls.
 */
#include "draw/picture.h"

#include <algorithm>
#include <cmath>

#include "pc/font.h"

namespace assets {

void Picture::Set(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  pixels[size_t(y * Width + x)] = colour;
}

uint8_t Picture::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  return pixels[size_t(y * Width + x)];
}

// An 8-bit index cannot leave the 256 entries, so no range check is needed.
void Picture::SetColour(uint8_t index, Rgb colour) { palette[index] = {colour.r, colour.g, colour.b}; }

Rgb Picture::Colour(uint8_t index) const {
  return {palette[index][0], palette[index][1], palette[index][2]};
}

Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto channel = [t](uint8_t u, uint8_t v) {
    // Worked in double because v may be smaller than u. From 10 to 20 at t = 0.25 gives 12.5,
    // which rounds to 13.
    return uint8_t(std::lround(u + (double(v) - double(u)) * t));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

void SetRamp(Picture& picture, uint8_t first, int count, Rgb from, Rgb to) {
  for (int i = 0; i < count; ++i) {
    // A single entry takes the from colour, which avoids dividing by zero. Otherwise both ends are
    // hit exactly: with 16 entries, i = 15 gives t = 1. The index is cut to 8 bits, so a ramp must
    // not run past 255.
    double t = count == 1 ? 0.0 : double(i) / double(count - 1);
    picture.SetColour(uint8_t(first + i), Mix(from, to, t));
  }
}

double Bayer(int x, int y) {
  static constexpr std::array<int, 16> matrix{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  // The & 3 repeats the matrix every 4 pixels, also for negative coordinates. Results run from
  // 0.03125 to 0.96875, never 0 or 1.
  return (matrix[size_t((y & 3) * 4 + (x & 3))] + 0.5) / 16.0;
}

uint8_t Dithered(uint8_t first, int count, double t, int x, int y) {
  double v = std::clamp(t, 0.0, 1.0) * double(count - 1);
  // With 16 entries and t = 0.5, v is 7.5: half of the thresholds lift it to 8 and the other half
  // leave it at 7, giving an even mix. At t = 0 and t = 1 no threshold changes the entry, so the
  // ends stay solid.
  int step = int(std::floor(v + Bayer(x, y)));
  return uint8_t(first + std::clamp(step, 0, count - 1));
}

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  // The shifts carry high bits down into the low ones, which matters because Lattice keeps only
  // the low 16 bits. Unsigned overflow wraps by definition, so the result is the same on every
  // platform.
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

namespace {
double Lattice(int x, int y, uint32_t seed) {
  return double(Hash(uint32_t(x), uint32_t(y), seed) & 0xFFFFu) / 65535.0;
}
// Flat at 0 and 1, so the noise shows no creases where lattice cells meet.
double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }
}  // namespace

double Noise(double x, double y, uint32_t seed) {
  // Floor, not a plain cast, keeps the fraction in 0..1 left of zero: x = -0.25 falls in cell -1
  // with fraction 0.75.
  int ix = int(std::floor(x));
  int iy = int(std::floor(y));
  double fx = Smooth(x - ix);
  double fy = Smooth(y - iy);
  double top = Lattice(ix, iy, seed) + (Lattice(ix + 1, iy, seed) - Lattice(ix, iy, seed)) * fx;
  double bottom =
      Lattice(ix, iy + 1, seed) + (Lattice(ix + 1, iy + 1, seed) - Lattice(ix, iy + 1, seed)) * fx;
  return top + (bottom - top) * fy;
}

double Fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0.0;
  double amplitude = 1.0;
  double total = 0.0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave has its own seed, so the finer layers are not shrunken copies of the first.
    sum += Noise(x, y, seed + uint32_t(i) * 101u) * amplitude;
    total += amplitude;
    amplitude *= 0.5;
    x *= 2.0;
    y *= 2.0;
  }
  // Dividing by the summed weights, 1.75 for three octaves, keeps the result in 0..1. It needs at
  // least one octave, or this is zero divided by zero.
  return sum / total;
}

void FillRect(Picture& picture, int x0, int y0, int x1, int y1, uint8_t colour) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) picture.Set(x, y, colour);
}

void FillRect(Picture& picture, int x0, int y0, int x1, int y1, const Shader& shader) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) picture.Set(x, y, shader(x, y));
}

void FillCircle(Picture& picture, double cx, double cy, double r, uint8_t colour) {
  FillCircle(picture, cx, cy, r, [colour](int, int) { return colour; });
}

void FillCircle(Picture& picture, double cx, double cy, double r, const Shader& shader) {
  FillEllipse(picture, cx, cy, r, r, shader);
}

void FillEllipse(Picture& picture, double cx, double cy, double rx, double ry, const Shader& shader) {
  int x0 = int(std::floor(cx - rx));
  int x1 = int(std::ceil(cx + rx));
  int y0 = int(std::floor(cy - ry));
  int y1 = int(std::ceil(cy + ry));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Pixel centres are tested, so the centre's fraction matters: radius 2 around 60.5 covers 5
      // pixels across, around 60 only 4. Both radii must be non-zero.
      double dx = (x + 0.5 - cx) / rx;
      double dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) picture.Set(x, y, shader(x, y));
    }
}

void ThickLine(Picture& picture, double x0, double y0, double x1, double y1, double width,
               uint8_t colour) {
  double length = std::hypot(x1 - x0, y1 - y0);
  // Two steps per pixel of length keep the discs overlapping for ordinary widths. The minimum of 1
  // lets a line of no length draw its spot without dividing by zero.
  int steps = std::max(1, int(std::ceil(length * 2)));
  for (int i = 0; i <= steps; ++i) {
    double t = double(i) / steps;
    FillCircle(picture, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2.0, colour);
  }
}

void Frame(Picture& picture, int x0, int y0, int x1, int y1, uint8_t colour) {
  for (int x = x0; x <= x1; ++x) {
    picture.Set(x, y0, colour);
    picture.Set(x, y1, colour);
  }
  for (int y = y0; y <= y1; ++y) {
    picture.Set(x0, y, colour);
    picture.Set(x1, y, colour);
  }
}

bool GlyphBit(uint8_t c, int col, int row) {
  // The font holds 8 bytes per glyph, one per row, with the leftmost pixel in the highest bit. Row
  // 2 of 'A' (65) is byte 522.
  return (pc::Font8x8[size_t(c) * 8 + size_t(row)] >> (7 - col)) & 1;
}

int TextWidth(std::string_view text, const Lettering& style) {
  if (text.empty()) return 0;
  int n = int(text.size());
  // Spacing counts only between characters: three at scale 2 with spacing 1 take 48 + 2 = 50
  // pixels.
  return n * 8 * style.scale + (n - 1) * style.spacing;
}

namespace {
template <typename Plot>
void ForEachLitPixel(int x, int y, std::string_view text, const Lettering& style, Plot plot) {
  for (size_t i = 0; i < text.size(); ++i) {
    int left = x + int(i) * (8 * style.scale + style.spacing);
    // Cast to unsigned so that characters above 127 do not become negative font indices.
    auto c = uint8_t(text[i]);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (GlyphBit(c, col, row))
          for (int dy = 0; dy < style.scale; ++dy)
            for (int dx = 0; dx < style.scale; ++dx)
              plot(left + col * style.scale + dx, y + row * style.scale + dy);
  }
}
}  // namespace

void DrawLettering(Picture& picture, int x, int y, std::string_view text, const Lettering& style) {
  // Each layer is drawn for the whole text before the next begins, so one letter's shadow or
  // outline cannot cover its neighbour's fill. Colour 0 means off, so neither can be drawn in it.
  if (style.shadow != 0) {
    int o = style.shadowOffset;
    ForEachLitPixel(x, y, text, style, [&](int px, int py) {
      // Every step up to the offset is drawn, which joins the shadow to the letter instead of
      // leaving a detached copy.
      for (int d = 1; d <= o; ++d) picture.Set(px + d, py + d, style.shadow);
    });
  }
  if (style.outline != 0)
    ForEachLitPixel(x, y, text, style, [&](int px, int py) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) picture.Set(px + dx, py + dy, style.outline);
    });
  ForEachLitPixel(x, y, text, style, [&](int px, int py) { picture.Set(px, py, style.fill(px, py)); });
}

void DrawLetteringCentred(Picture& picture, int cx, int y, std::string_view text,
                          const Lettering& style) {
  DrawLettering(picture, cx - TextWidth(text, style) / 2, y, text, style);
}

}  // namespace assets
