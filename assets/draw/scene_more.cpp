// More scenes.
//   SPACE: asteroids drifting past a ringed planet and a space station.
//   RIVER: a winding river and its tributary cut the land in three; bridges are the only
//          ways across.
//   GARDEN: a formal garden: hedges with a gate in each side, flower beds, and a fountain
//           in the middle. The flowers are small blossoms with leaves, in reds, blues,
//           violets and white: nothing in a bed is yellow like the food.
//   FACTORY: pipes, machines and vats crowd a factory floor; the pipes make long walls
//            with gaps where they dive under the floor.
#include <cmath>
#include <numbers>

#include "draw/field.h"
#include "draw/scenes.h"

namespace assets {

void DrawSpace(Picture& p) {
  constexpr uint8_t Rock = 16;   // 16 entries
  constexpr uint8_t Planet = 48;
  constexpr uint8_t Ring = 64;
  constexpr uint8_t Metal = 80;
  constexpr uint8_t Panel = 96;
  BeginScene(p, {2, 2, 12}, {70, 70, 130});
  SetRamp(p, Rock, 16, {54, 46, 44}, {196, 180, 160});
  SetRamp(p, Planet, 16, {90, 40, 90}, {250, 170, 120});
  SetRamp(p, Ring, 16, {90, 100, 130}, {220, 226, 240});
  SetRamp(p, Metal, 16, {70, 76, 90}, {230, 236, 244});
  SetRamp(p, Panel, 16, {20, 40, 120}, {100, 160, 255});

  // The planet in the south-east corner, banded, with its ring in front.
  constexpr double px = 276, py = 176, pr = 44;
  FillCircle(p, px, py, pr, [](int x, int y) {
    double dx = x + 0.5 - px;
    double dy = y + 0.5 - py;
    double band = 0.5 + 0.5 * std::sin(dy * 0.32 + 2.5 * Noise(x * 0.05, y * 0.2, 500));
    double light = 1.0 - std::hypot(dx + 18, dy + 18) / (pr * 1.7);
    return Dithered(Planet, 16, 0.15 + 0.45 * band * light + 0.45 * light, x, y);
  });
  for (int y = 100; y < Height; ++y)
    for (int x = 180; x < Width; ++x) {
      // An ellipse tilted a little: the ring, 5 pixels wide.
      double dx = x + 0.5 - px;
      double dy = y + 0.5 - py;
      double u = dx * 0.96 + dy * 0.28;
      double v = -dx * 0.28 + dy * 0.96;
      double e = std::hypot(u / 78.0, v / 20.0);
      bool front = v > 0 || std::hypot(dx, dy) > pr;
      if (e > 0.88 && e < 1.0 && front) p.Set(x, y, Dithered(Ring, 16, 0.3 + 0.6 * (e - 0.88) / 0.12 + ((int(e * 60) % 3) == 0 ? -0.2 : 0), x, y));
    }
  // Asteroids with craters.
  struct Roid {
    double x, y, r;
  };
  constexpr Roid roids[] = {{70, 36, 13}, {130, 130, 16}, {190, 50, 9}, {240, 88, 7}, {46, 150, 8},
                            {150, 18, 5}, {108, 72, 4}, {210, 150, 5}, {296, 40, 10}, {86, 186, 6}};
  for (int i = 0; const auto& roid : roids) {
    auto seed = uint32_t(510 + i++);
    Lump(p, roid.x, roid.y, roid.r, 0.3, seed, Rock, 16);
    int craters = int(roid.r / 4);
    for (int k = 0; k < craters; ++k) {
      double cx = roid.x + (double(Hash(seed, uint32_t(k)) % 100) / 100.0 - 0.5) * roid.r;
      double cy = roid.y + (double(Hash(seed, uint32_t(k), 1) % 100) / 100.0 - 0.5) * roid.r;
      double cr = 1.5 + double(Hash(seed, uint32_t(k), 2) % 3);
      FillCircle(p, cx, cy, cr, [&](int x, int y) {
        if (p.Get(x, y) == 0) return uint8_t(0);
        double t = 0.25 + 0.4 * (x + 0.5 - cx + y + 0.5 - cy) / (2.0 * cr);
        return Dithered(Rock, 16, t, x, y);
      });
    }
  }
  // The station: a hub with two arms of solar panels.
  constexpr int sx = 200, sy = 112;
  FillRect(p, sx - 26, sy - 1, sx + 26, sy + 1, uint8_t(Metal + 9));
  for (int side : {-1, 1})
    for (int k = 0; k < 2; ++k) {
      int x0 = sx + side * (10 + k * 9) - (side < 0 ? 7 : 0);
      Bevel(p, x0, sy - 8, x0 + 6, sy + 8, uint8_t(Panel + 14), uint8_t(Panel + 7), uint8_t(Panel + 4));
      for (int y = sy - 6; y <= sy + 6; y += 3) FillRect(p, x0 + 1, y, x0 + 5, y, uint8_t(Panel + 3));
    }
  FillCircle(p, sx + 0.5, sy + 0.5, 5.5, [](int x, int y) {
    return Dithered(Metal, 16, 0.9 - (x - sx + y - sy + 10) / 18.0, x, y);
  });
  p.Set(sx, sy, uint8_t(Panel + 15));
  FillUnreachable(p);
}

void DrawRiver(Picture& p) {
  constexpr uint8_t Water = 16;
  constexpr uint8_t Bank = 48;
  constexpr uint8_t Tree = 64;
  constexpr uint8_t Wood = 80;
  constexpr uint8_t Stone = 96;
  BeginScene(p, {22, 20, 10}, {120, 100, 60});
  SetRamp(p, Water, 16, {16, 46, 100}, {120, 190, 240});
  SetRamp(p, Bank, 16, {90, 76, 44}, {200, 180, 120});
  SetRamp(p, Tree, 16, {20, 56, 26}, {120, 180, 70});
  SetRamp(p, Wood, 16, {84, 54, 28}, {210, 160, 100});
  SetRamp(p, Stone, 16, {70, 70, 74}, {200, 200, 206});

  auto riverX = [](double y) { return 150 + 28 * std::sin(y * 0.032) + 9 * std::sin(y * 0.09 + 1); };
  auto branchY = [](double x) { return 64 + 16 * std::sin(x * 0.045) + 0.12 * (x - 170); };
  // Bridges: rows (main river) and columns (tributary) where the water is crossed.
  constexpr int crossings[] = {24, 124, 176};
  constexpr int branchCrossing = 262;
  auto onBridge = [&](int x, int y, bool main) {
    if (main) {
      for (int c : crossings)
        if (y >= c - 7 && y <= c + 7) return true;
      return false;
    }
    return x >= branchCrossing - 7 && x <= branchCrossing + 7;
  };
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      double half = 9 + 2 * std::sin(y * 0.05);
      double d = std::abs(x + 0.5 - riverX(y + 0.5)) - half;
      bool main = true;
      if (x > riverX(y + 0.5)) {
        double db = std::abs(y + 0.5 - branchY(x + 0.5)) - (6 + 1.5 * std::sin(x * 0.07));
        if (db < d) {
          d = db;
          main = false;
        }
      }
      if (d > 2.0 || onBridge(x, y, main)) continue;
      if (d > 0.0) {
        p.Set(x, y, Dithered(Bank, 16, 0.6 + 0.3 * (Noise(x * 0.5, y * 0.5, 600) - 0.5), x, y));
      } else {
        double ripple = 0.5 + 0.5 * std::sin(y * 0.7 + x * 0.15 + 4 * Noise(x * 0.1, y * 0.1, 601));
        p.Set(x, y, Dithered(Water, 16, 0.25 - d * 0.03 + 0.35 * ripple, x, y));
      }
    }
  // Bridge rails: planks along both edges of each crossing.
  for (int c : crossings) {
    int xc = int(riverX(c));
    for (int x = xc - 16; x <= xc + 16; ++x) {
      if (p.Get(x, c - 8) == 0 && p.Get(x, c - 7) == 0 && std::abs(x - xc) > 13) continue;
      p.Set(x, c - 7, uint8_t(Wood + 13));
      p.Set(x, c + 7, uint8_t(Wood + 8));
    }
  }
  {
    int yc = int(branchY(branchCrossing));
    for (int y = yc - 12; y <= yc + 12; ++y) {
      p.Set(branchCrossing - 7, y, uint8_t(Wood + 13));
      p.Set(branchCrossing + 7, y, uint8_t(Wood + 8));
    }
  }
  // Woods on the banks, and stones.
  struct Grove {
    double x, y;
    int trees;
  };
  constexpr Grove groves[] = {{40, 36, 6}, {58, 150, 7}, {230, 150, 6}, {296, 172, 4}, {230, 22, 4}, {300, 110, 3}};
  for (int g = 0; const auto& grove : groves) {
    for (int k = 0; k < grove.trees; ++k) {
      auto seed = uint32_t(620 + g * 16 + k);
      double tx = grove.x + (double(Hash(seed) % 100) / 100.0 - 0.5) * 36;
      double ty = grove.y + (double(Hash(seed, 1) % 100) / 100.0 - 0.5) * 30;
      Lump(p, tx, ty, 5 + Hash(seed, 2) % 3, 0.25, seed, Tree, 16);
    }
    ++g;
  }
  Lump(p, 96, 112, 5, 0.2, 640, Stone, 16);
  Lump(p, 104, 118, 3, 0.2, 641, Stone, 16);
  Lump(p, 262, 100, 4, 0.2, 642, Stone, 16);
  FillUnreachable(p);
}

void DrawGarden(Picture& p) {
  constexpr uint8_t Hedge = 16;
  constexpr uint8_t Soil = 48;
  constexpr uint8_t Petal = 64;  // 5 flower colours
  constexpr uint8_t Eye = 69;    // the middle of every flower
  constexpr uint8_t Leaf = 70;
  constexpr uint8_t Stone = 80;
  constexpr uint8_t Water = 96;
  BeginScene(p, {30, 26, 22}, {90, 120, 70});
  SetRamp(p, Hedge, 16, {22, 62, 28}, {110, 180, 84});
  SetRamp(p, Soil, 16, {60, 40, 28}, {120, 86, 58});
  constexpr Rgb petals[5] = {{245, 245, 250}, {230, 50, 70}, {90, 140, 255}, {180, 90, 240}, {255, 120, 190}};
  for (uint8_t i = 0; i < 5; ++i) p.SetColour(uint8_t(Petal + i), petals[i]);
  p.SetColour(Eye, {110, 30, 50});
  p.SetColour(Leaf, {60, 150, 50});
  SetRamp(p, Stone, 16, {100, 96, 90}, {236, 230, 220});
  SetRamp(p, Water, 16, {20, 60, 130}, {140, 200, 250});

  auto hedge = [&](int x0, int y0, int x1, int y1) {
    FillRect(p, x0, y0, x1, y1, [&](int x, int y) {
      double leaf = Noise(x * 0.8, y * 0.8, 700);
      bool topEdge = y == y0 || x == x0;
      return Dithered(Hedge, 16, (topEdge ? 0.85 : 0.35) + 0.35 * (leaf - 0.5), x, y);
    });
  };
  // The outer hedge with four gates, the west one on the start's row.
  hedge(24, 12, 296, 17);
  hedge(24, 182, 296, 187);
  hedge(24, 12, 29, 187);
  hedge(291, 12, 296, 187);
  FillRect(p, 24, 77, 29, 93, Floor);
  FillRect(p, 291, 77, 296, 93, Floor);
  FillRect(p, 150, 12, 170, 17, Floor);
  FillRect(p, 150, 182, 170, 187, Floor);
  // Four flower beds, each edged with box hedge, with a gap in the middle of each long side
  // so the paths between them can be crossed.
  struct Bed {
    int x0, y0, x1, y1;
  };
  constexpr Bed beds[] = {{46, 32, 130, 70}, {190, 32, 274, 70}, {46, 110, 130, 166}, {190, 110, 274, 166}};
  for (int b = 0; const auto& bed : beds) {
    hedge(bed.x0, bed.y0, bed.x1, bed.y1);
    FillRect(p, bed.x0 + 3, bed.y0 + 3, bed.x1 - 3, bed.y1 - 3,
             [](int x, int y) { return Dithered(Soil, 16, 0.4 + 0.3 * Noise(x * 0.6, y * 0.6, 701), x, y); });
    // Staggered rows of blossoms: four petals round a dark eye, two leaves below, a colour
    // for each row.
    for (int row = 0, fy = bed.y0 + 6; fy + 2 <= bed.y1 - 3; ++row, fy += 6)
      for (int fx = bed.x0 + 6 + (row % 2) * 3; fx + 1 <= bed.x1 - 4; fx += 6) {
        const auto petal = uint8_t(Petal + (b * 2 + row) % 5);
        p.Set(fx, fy, Eye);
        p.Set(fx - 1, fy, petal);
        p.Set(fx + 1, fy, petal);
        p.Set(fx, fy - 1, petal);
        p.Set(fx, fy + 1, petal);
        p.Set(fx - 1, fy + 2, Leaf);
        p.Set(fx + 1, fy + 2, Leaf);
      }
    ++b;
  }
  // Topiary balls in the corners.
  for (auto [tx, ty] : {std::pair{38.0, 26.0}, {282.0, 26.0}, {38.0, 173.0}, {282.0, 173.0}})
    Lump(p, tx, ty, 4.5, 0.05, 710, Hedge, 16);
  // The fountain: a stone basin, water, and the jet in the middle.
  constexpr double fx = 160, fy = 90;
  FillCircle(p, fx, fy, 17, [](int x, int y) {
    return Dithered(Stone, 16, 0.85 - (x + 0.5 - fx + y + 0.5 - fy) / 60.0, x, y);
  });
  FillCircle(p, fx, fy, 14, [](int x, int y) {
    double d = std::hypot(x + 0.5 - fx, y + 0.5 - fy);
    return Dithered(Water, 16, 0.35 + 0.3 * std::sin(d * 1.3) + 0.1 * (fy - y) / 14.0, x, y);
  });
  FillCircle(p, fx, fy, 4, uint8_t(Stone + 12));
  FillCircle(p, fx, fy, 2, uint8_t(Water + 15));
  // Benches by the paths.
  for (int bx : {70, 234}) {
    Bevel(p, bx, 76, bx + 16, 80, uint8_t(Stone + 14), uint8_t(Stone + 8), uint8_t(Stone + 5));
    Bevel(p, bx, 100, bx + 16, 104, uint8_t(Stone + 14), uint8_t(Stone + 8), uint8_t(Stone + 5));
  }
  FillUnreachable(p);
}

void DrawFactory(Picture& p) {
  constexpr uint8_t Steel = 16;
  constexpr uint8_t Copper = 48;
  constexpr uint8_t Hazard = 64;   // 0: dark, 1: orange
  constexpr uint8_t Slime = 80;
  constexpr uint8_t Lamp = 96;
  BeginScene(p, {16, 18, 22}, {110, 110, 120});
  SetRamp(p, Steel, 16, {56, 62, 72}, {220, 226, 236});
  SetRamp(p, Copper, 16, {90, 44, 24}, {240, 160, 100});
  p.SetColour(Hazard, {64, 60, 56});
  p.SetColour(Hazard + 1, {236, 120, 24});
  SetRamp(p, Slime, 16, {20, 90, 40}, {140, 255, 160});
  SetRamp(p, Lamp, 8, {120, 30, 30}, {255, 110, 90});

  // A pipe is a cylinder: bright along the side facing the light.
  auto hPipe = [&](int x0, int x1, int y, uint8_t ramp) {
    for (int x = x0; x <= x1; ++x)
      for (int k = 0; k < 6; ++k) {
        bool flange = (x - x0) % 28 < 2;
        double t = 0.95 - std::abs(k - 1.5) * 0.2 + (flange ? 0.1 : 0);
        p.Set(x, y + k, Dithered(ramp, 16, t, x, y + k));
        if (flange) {
          p.Set(x, y - 1, uint8_t(ramp + 10));
          p.Set(x, y + 6, uint8_t(ramp + 6));
        }
      }
  };
  auto vPipe = [&](int x, int y0, int y1, uint8_t ramp) {
    for (int y = y0; y <= y1; ++y)
      for (int k = 0; k < 6; ++k) {
        bool flange = (y - y0) % 28 < 2;
        double t = 0.95 - std::abs(k - 1.5) * 0.2 + (flange ? 0.1 : 0);
        p.Set(x + k, y, Dithered(ramp, 16, t, x + k, y));
        if (flange) {
          p.Set(x - 1, y, uint8_t(ramp + 10));
          p.Set(x + 6, y, uint8_t(ramp + 6));
        }
      }
  };
  auto machine = [&](int x0, int y0, int x1, int y1) {
    // Hazard stripes round a steel housing, a lamp and a vent.
    FillRect(p, x0, y0, x1, y1, [](int x, int y) { return ((x + y) / 3) % 2 == 0 ? uint8_t(Hazard) : uint8_t(Hazard + 1); });
    Bevel(p, x0 + 3, y0 + 3, x1 - 3, y1 - 3, uint8_t(Steel + 14), uint8_t(Steel + 7), uint8_t(Steel + 3));
    for (int y = y0 + 6; y < y1 - 6; y += 3) FillRect(p, x0 + 6, y, x0 + 6 + (x1 - x0) / 3, y, uint8_t(Steel + 2));
    FillCircle(p, x1 - 8.5, y0 + 8.5, 2.5, uint8_t(Lamp + 7));
  };
  auto vat = [&](double cx, double cy, double r) {
    FillCircle(p, cx, cy, r, [=](int x, int y) {
      return Dithered(Steel, 16, 0.8 - (x + 0.5 - cx + y + 0.5 - cy) / (3 * r), x, y);
    });
    FillCircle(p, cx, cy, r - 2.5, [=](int x, int y) {
      double bubble = Noise(x * 0.7, y * 0.7, 800);
      return Dithered(Slime, 16, 0.3 + 0.6 * bubble, x, y);
    });
  };
  hPipe(40, 196, 38, Steel);
  vPipe(196, 38, 66, Steel);
  hPipe(80, 300, 150, Copper);
  vPipe(110, 112, 150, Copper);
  vPipe(60, 4, 24, Copper);
  hPipe(150, 230, 178, Steel);
  vPipe(290, 20, 64, Steel);
  machine(226, 68, 262, 104);
  machine(18, 118, 58, 168);
  machine(230, 12, 274, 28);
  vat(152, 108, 13);
  vat(300, 100, 10);
  vat(70, 66, 9);
  // A conveyor belt with its rollers along the south.
  FillRect(p, 20, 186, 130, 191, [](int x, int y) {
    return y == 186 || y == 191 ? uint8_t(Steel + 12) : (x % 6 < 3 ? uint8_t(Steel + 4) : uint8_t(Steel + 7));
  });
  for (int x = 24; x < 130; x += 14) Bevel(p, x, 181, x + 6, 184, uint8_t(Copper + 14), uint8_t(Copper + 8), uint8_t(Copper + 4));
  FillUnreachable(p);
}

}  // namespace assets
