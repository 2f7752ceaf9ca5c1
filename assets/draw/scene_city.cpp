// CITY: the city at night seen from above. A wide avenue runs through the middle where
// every game starts; streets between the blocks make a grid of corridors, and the park
// and the big towers close some of them, so a route has to be planned around the blocks.
#include "draw/scenes.h"

#include <algorithm>

#include "draw/field.h"

namespace assets {

namespace {

// Ramps of 16 entries, dark to light, for the roofs.
constexpr uint8_t Concrete = 16;
constexpr uint8_t Slate = 48;
constexpr uint8_t Copper = 64;
constexpr uint8_t Clay = 80;
constexpr uint8_t Park = 96;
constexpr uint8_t Water = 112;
constexpr uint8_t Glow = 128;  // 8 entries: lit skylights

void Roof(Picture& p, int x0, int y0, int x1, int y1, uint8_t ramp, uint32_t seed) {
  // The rim is bright so the edge of every wall reads against the dark street.
  Bevel(p, x0, y0, x1, y1, uint8_t(ramp + 15), uint8_t(ramp + 8), uint8_t(ramp + 6));
  if (x1 - x0 < 6 || y1 - y0 < 6) return;
  Frame(p, x0 + 2, y0 + 2, x1 - 2, y1 - 2, uint8_t(ramp + 5));
  FillRect(p, x0 + 3, y0 + 3, x1 - 3, y1 - 3, [&](int x, int y) {
    double grain = Fbm(x * 0.3, y * 0.3, seed, 2);
    return Dithered(uint8_t(ramp + 7), 4, grain, x, y);
  });
  // Rooftop machinery and skylights, placed by the hash so each roof differs.
  int units = int(Hash(seed, 1) % 3) + 1;
  for (int u = 0; u < units; ++u) {
    int w = 3 + int(Hash(seed, 2, uint32_t(u)) % 5);
    int h = 3 + int(Hash(seed, 3, uint32_t(u)) % 4);
    int spanX = std::max(1, x1 - x0 - 8 - w);
    int spanY = std::max(1, y1 - y0 - 8 - h);
    int ux = x0 + 4 + int(Hash(seed, 4, uint32_t(u)) % uint32_t(spanX));
    int uy = y0 + 4 + int(Hash(seed, 5, uint32_t(u)) % uint32_t(spanY));
    if (Hash(seed, 6, uint32_t(u)) % 3 == 0) {
      for (int i = 0; i < w; i += 2) FillRect(p, ux + i, uy, ux + i, uy + h, uint8_t(Glow + 2 + (i & 3)));
    } else {
      Bevel(p, ux, uy, ux + w, uy + h, uint8_t(ramp + 12), uint8_t(ramp + 3), uint8_t(ramp + 1));
    }
  }
}

void Tower(Picture& p, int x0, int y0, int x1, int y1) {
  Roof(p, x0, y0, x1, y1, Slate, 77);
  int cx = (x0 + x1) / 2;
  int cy = (y0 + y1) / 2;
  FillCircle(p, cx + 0.5, cy + 0.5, 11, uint8_t(Slate + 2));
  FillCircle(p, cx + 0.5, cy + 0.5, 9.5, uint8_t(Slate + 11));
  FillCircle(p, cx + 0.5, cy + 0.5, 8.5, uint8_t(Slate + 3));
  // The helipad's H.
  FillRect(p, cx - 4, cy - 5, cx - 3, cy + 5, uint8_t(Glow + 7));
  FillRect(p, cx + 3, cy - 5, cx + 4, cy + 5, uint8_t(Glow + 7));
  FillRect(p, cx - 3, cy - 1, cx + 3, cy + 1, uint8_t(Glow + 7));
  for (int k = 0; k < 4; ++k) {
    int lx = k % 2 == 0 ? x0 + 3 : x1 - 3;
    int ly = k < 2 ? y0 + 3 : y1 - 3;
    p.Set(lx, ly, uint8_t(Glow + 6));
  }
}

void CentralPark(Picture& p, int x0, int y0, int x1, int y1) {
  Bevel(p, x0, y0, x1, y1, uint8_t(Park + 12), uint8_t(Park + 5), uint8_t(Park + 7));
  FillRect(p, x0 + 1, y0 + 1, x1 - 1, y1 - 1, [](int x, int y) {
    return Dithered(uint8_t(Park + 3), 4, Fbm(x * 0.15, y * 0.15, 5, 3), x, y);
  });
  // The pond, with a lighter shore.
  double px = (x0 + x1) / 2.0 + 4;
  double py = y0 + 30;
  FillEllipse(p, px, py, 17, 11, [](int, int) { return uint8_t(Park + 10); });
  FillEllipse(p, px, py, 15, 9.5, [py](int x, int y) {
    double t = 1.0 - ((y - py + 9) / 19.0);
    return Dithered(Water + 4, 8, t * 0.8 + 0.1 * Noise(x * 0.7, y * 0.7, 9), x, y);
  });
  // Trees: round crowns lit from the top left.
  for (int i = 0; i < 34; ++i) {
    double tx = x0 + 5 + int(Hash(31, uint32_t(i)) % uint32_t(x1 - x0 - 9));
    double ty = y0 + 5 + int(Hash(32, uint32_t(i)) % uint32_t(y1 - y0 - 9));
    if ((tx - px) * (tx - px) / (22.0 * 22.0) + (ty - py) * (ty - py) / (15.0 * 15.0) < 1.0) continue;
    double r = 2.5 + (Hash(33, uint32_t(i)) % 3);
    FillCircle(p, tx, ty, r, [tx, ty, r](int x, int y) {
      double light = 1.0 - ((x - tx + r) + (y - ty + r)) / (4.0 * r);
      return Dithered(uint8_t(Park + 6), 10, light, x, y);
    });
  }
}

void Block(Picture& p, int x0, int y0, int x1, int y1, uint32_t seed) {
  static constexpr uint8_t ramps[] = {Concrete, Slate, Copper, Clay, Concrete, Clay};
  // Split the block into two to four buildings that touch: no floor between them, so
  // no sliver of street is left that food could fall into.
  int splitX = x0 + (x1 - x0) / 2 + int(Hash(seed, 10) % 9) - 4;
  int splitY = y0 + (y1 - y0) / 2 + int(Hash(seed, 11) % 7) - 3;
  int kind = int(Hash(seed, 12) % 4);
  auto ramp = [&](int k) { return ramps[Hash(seed, 13, uint32_t(k)) % 6]; };
  if (kind == 0 || y1 - y0 < 24) {
    Roof(p, x0, y0, splitX, y1, ramp(0), seed * 7 + 1);
    Roof(p, splitX + 1, y0, x1, y1, ramp(1), seed * 7 + 2);
  } else if (kind == 1) {
    Roof(p, x0, y0, x1, splitY, ramp(0), seed * 7 + 1);
    Roof(p, x0, splitY + 1, x1, y1, ramp(1), seed * 7 + 2);
  } else if (kind == 2) {
    Roof(p, x0, y0, splitX, splitY, ramp(0), seed * 7 + 1);
    Roof(p, splitX + 1, y0, x1, splitY, ramp(1), seed * 7 + 2);
    Roof(p, x0, splitY + 1, x1, y1, ramp(2), seed * 7 + 3);
  } else {
    Roof(p, x0, y0, splitX, splitY, ramp(0), seed * 7 + 1);
    Roof(p, splitX + 1, y0, x1, splitY, ramp(1), seed * 7 + 2);
    Roof(p, x0, splitY + 1, splitX, y1, ramp(2), seed * 7 + 3);
    Roof(p, splitX + 1, splitY + 1, x1, y1, ramp(3), seed * 7 + 4);
  }
}

}  // namespace

void DrawCity(Picture& p) {
  BeginScene(p, {20, 22, 32}, {96, 108, 150});
  SetRamp(p, Concrete, 16, {44, 46, 56}, {178, 180, 190});
  SetRamp(p, Slate, 16, {36, 48, 72}, {150, 176, 214});
  SetRamp(p, Copper, 16, {26, 66, 62}, {120, 200, 180});
  SetRamp(p, Clay, 16, {70, 44, 30}, {214, 150, 96});
  SetRamp(p, Park, 16, {18, 52, 24}, {120, 196, 96});
  SetRamp(p, Water, 16, {16, 40, 96}, {110, 170, 236});
  SetRamp(p, Glow, 8, {120, 150, 200}, {230, 244, 255});

  // Five columns of blocks, 47 pixels wide, with 14-pixel streets between them.
  constexpr int columns = 5;
  auto left = [](int i) { return 14 + 61 * i; };
  auto right = [&](int i) { return left(i) + 46; };
  struct Band {
    int y0;
    int y1;
  };
  // The avenue runs from row 75 to row 95, the start in its middle.
  constexpr Band bands[] = {{12, 38}, {51, 74}, {96, 122}, {135, 186}};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < columns; ++col) {
      if (col == 2 && row >= 2) continue;  // the park
      if (col == 4 && row <= 1) continue;  // the tower
      if (col == 0 && row == 2) continue;  // joined with the block below
      Block(p, left(col), bands[row].y0, right(col), bands[row].y1, uint32_t(row * 10 + col + 1));
    }
  Block(p, left(0), bands[2].y0, right(0), bands[3].y1, 99);
  CentralPark(p, left(2), bands[2].y0, right(2), bands[3].y1);
  Tower(p, left(4), bands[0].y0, right(4), bands[1].y1);
  // A plaza in the avenue: a fountain that the traffic goes around.
  double fx = (left(3) + right(3)) / 2.0 - 30.5;
  FillCircle(p, fx, 85.5, 5.5, uint8_t(Concrete + 14));
  FillCircle(p, fx, 85.5, 4.5, uint8_t(Water + 9));
  FillCircle(p, fx, 85.5, 1.5, uint8_t(Glow + 7));
  FillUnreachable(p);
}

}  // namespace assets
