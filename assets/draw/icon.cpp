#include "draw/icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace assets {

namespace {

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Point {
  double x = 0, y = 0;
};

// The worm's middle line, tail first, in the tile's own units (0..1 across and down).
constexpr int WormPoints = 48;
Point WormLine(int i) {
  const double t = double(i) / (WormPoints - 1);
  return {0.14 + 0.56 * t, 0.64 - 0.09 * std::sin(t * 1.6 * std::numbers::pi) - 0.08 * t};
}
double WormRadius(double t) { return 0.075 + 0.04 * t; }

constexpr Point FoodAt{0.80, 0.30};
constexpr double FoodRadius = 0.075;

bool InTile(double x, double y) {
  constexpr double inset = 0.03;
  constexpr double corner = 0.2;
  const double cx = std::clamp(x, inset + corner, 1 - inset - corner);
  const double cy = std::clamp(y, inset + corner, 1 - inset - corner);
  return std::hypot(x - cx, y - cy) <= corner;
}

// What changes with the size: small icons get a fatter worm without rings or outline, so
// that a few pixels still read as a worm.
struct Style {
  bool rings = true;
  bool outline = true;
  double girth = 1.0;
};

Style StyleFor(int size) {
  if (size >= 48) return {};
  return {false, size >= 32, size >= 32 ? 1.15 : 1.35};
}

// The colour of the icon at one point, or false outside the tile.
bool Sample(double x, double y, const Style& style, Colour& colour) {
  if (!InTile(x, y)) return false;
  colour = Mix({52, 28, 96}, {12, 10, 34}, y);

  const double food = std::hypot(x - FoodAt.x, y - FoodAt.y);
  if (food <= FoodRadius) {
    colour = Mix({255, 244, 150}, {255, 200, 20}, (x - FoodAt.x + y - FoodAt.y) / FoodRadius + 0.6);
    if (food > FoodRadius * 0.8) colour = {150, 100, 10};
  }

  // The nearest point of the worm's line, and how far along the worm it lies.
  double nearest = 1e9;
  double along = 0;
  Point foot;
  for (int i = 0; i + 1 < WormPoints; ++i) {
    const Point a = WormLine(i);
    const Point b = WormLine(i + 1);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double s = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const Point p{a.x + s * dx, a.y + s * dy};
    const double d = std::hypot(x - p.x, y - p.y);
    if (d < nearest) {
      nearest = d;
      along = (i + s) / (WormPoints - 1);
      foot = p;
    }
  }
  const double radius = WormRadius(along) * style.girth;
  if (nearest <= radius) {
    // Lit from above: lighter on the worm's upper side.
    colour = Mix({150, 30, 84}, {255, 176, 214}, 0.55 - 0.5 * (y - foot.y) / radius);
    const bool ring = style.rings && along < 0.9 && std::fmod(along * 11, 1.0) < 0.12;
    if ((style.outline && nearest > radius - 0.022) || ring) colour = {84, 14, 50};
  }

  const Point head = WormLine(WormPoints - 1);
  const Point eye{head.x + 0.01, head.y - 0.035};
  const double toEye = std::hypot(x - eye.x, y - eye.y);
  if (toEye <= 0.042) colour = {250, 250, 250};
  if (std::hypot(x - eye.x - 0.014, y - eye.y) <= 0.02) colour = {20, 12, 24};
  return true;
}

}  // namespace

image::RgbaImage DrawIcon(int size) {
  // Each pixel is the average of Grid x Grid samples, so edges are smooth at every size.
  constexpr int Grid = 4;
  const Style style = StyleFor(size);
  image::RgbaImage icon;
  icon.width = size;
  icon.height = size;
  icon.rgba.reserve(std::size_t(size) * std::size_t(size) * 4);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      Colour sum;
      int covered = 0;
      for (int sy = 0; sy < Grid; ++sy)
        for (int sx = 0; sx < Grid; ++sx) {
          Colour colour;
          const double x = (px + (sx + 0.5) / Grid) / size;
          const double y = (py + (sy + 0.5) / Grid) / size;
          if (!Sample(x, y, style, colour)) continue;
          sum = {sum.r + colour.r, sum.g + colour.g, sum.b + colour.b};
          ++covered;
        }
      const double n = covered > 0 ? covered : 1;
      for (double channel : {sum.r / n, sum.g / n, sum.b / n})
        icon.rgba.push_back(uint8_t(std::lround(std::clamp(channel, 0.0, 255.0))));
      icon.rgba.push_back(uint8_t(covered * 255 / (Grid * Grid)));
    }
  return icon;
}

}  // namespace assets
