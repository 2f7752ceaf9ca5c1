// A 320 x 200 picture of palette indices with its 256-colour palette, and the drawing
// tools the shipped pictures are made with: filled shapes, colour ramps, ordered
// dithering, value noise and large lettering from the ROM font.
//
// Everything is deterministic: the same program draws the same bytes on every build.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "play/play_state.h"

namespace assets {

inline constexpr int Width = 320;
inline constexpr int Height = 200;

// The pixel values the game gives a meaning to.
inline constexpr uint8_t Floor = play::ColourEmpty;
inline constexpr uint8_t Food = play::ColourFood;
inline constexpr uint8_t Border = play::ColourBorder;
inline constexpr uint8_t Worm = play::ColourWorm;

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
};

struct Picture {
  std::array<uint8_t, Width * Height> pixels{};
  std::array<std::array<uint8_t, 3>, 256> palette{};

  // Drawing outside the picture does nothing and reading outside it gives 0, so shapes
  // may run over the edges.
  void Set(int x, int y, uint8_t colour);
  uint8_t Get(int x, int y) const;
  void SetColour(uint8_t index, Rgb colour);
  Rgb Colour(uint8_t index) const;
};

Rgb Mix(Rgb a, Rgb b, double t);

// count entries from first on, running from `from` to `to`. Ramps are laid out by hand so
// that none covers an index with a meaning of its own.
void SetRamp(Picture& picture, uint8_t first, int count, Rgb from, Rgb to);

// A 4 x 4 Bayer threshold in [0, 1): added to a fractional shade before it is cut to a
// whole ramp entry, it dithers between neighbouring entries.
double Bayer(int x, int y);
// The ramp entry for a shade t in [0, 1] over count entries from first, dithered.
uint8_t Dithered(uint8_t first, int count, double t, int x, int y);

// Smooth value noise in [0, 1]; fbm sums octaves of it.
double Noise(double x, double y, uint32_t seed);
double Fbm(double x, double y, uint32_t seed, int octaves);
// A whole number from a hash of the arguments, for scattering things the same way each time.
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0);

using Shader = std::function<uint8_t(int x, int y)>;

void FillRect(Picture& picture, int x0, int y0, int x1, int y1, uint8_t colour);  // inclusive
void FillRect(Picture& picture, int x0, int y0, int x1, int y1, const Shader& shader);
void FillCircle(Picture& picture, double cx, double cy, double r, uint8_t colour);
void FillCircle(Picture& picture, double cx, double cy, double r, const Shader& shader);
void FillEllipse(Picture& picture, double cx, double cy, double rx, double ry, const Shader& shader);
// A line of the given width (a chain of discs).
void ThickLine(Picture& picture, double x0, double y0, double x1, double y1, double width,
               uint8_t colour);
void Frame(Picture& picture, int x0, int y0, int x1, int y1, uint8_t colour);  // 1-pixel outline

// Large lettering: each lit pixel of the ROM font's 8 x 8 glyph becomes a scale x scale
// block. The shader colours the letters (it gets picture coordinates); an outline of one
// pixel and a drop shadow are drawn beneath when their colours are non-zero.
struct Lettering {
  int scale = 1;
  Shader fill;
  uint8_t outline = 0;
  uint8_t shadow = 0;
  int shadowOffset = 1;
  int spacing = 0;  // extra pixels between characters
};
int TextWidth(std::string_view text, const Lettering& style);
void DrawLettering(Picture& picture, int x, int y, std::string_view text, const Lettering& style);
// Centred on x.
void DrawLetteringCentred(Picture& picture, int cx, int y, std::string_view text,
                          const Lettering& style);
// True where the glyph of c has its pixel (col, row) lit, each 0..7.
bool GlyphBit(uint8_t c, int col, int row);

}  // namespace assets
