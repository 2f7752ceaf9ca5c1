// The outdoor scenes.
//   MEADOW: an open field at dusk with a few rocks, bushes and a pond: room to roam, the
//           scene to learn the worm on.
//   ISLANDS: an archipelago in a dark sea; the worm swims the channels between islands.
//   CAVERN: a cave seen from the side, stalactites and stalagmites narrowing the way, and
//           boulders hanging in the middle.
#include <cmath>
#include <numbers>

#include "draw/field.h"
#include "draw/scenes.h"

namespace assets {

void DrawMeadow(Picture& p) {
  constexpr uint8_t Grass = 16;   // bushes
  constexpr uint8_t Stone = 48;
  constexpr uint8_t Pond = 64;
  constexpr uint8_t Bark = 80;
  constexpr uint8_t Bloom = 96;   // 8 flower colours
  BeginScene(p, {16, 34, 18}, {110, 84, 52});
  SetRamp(p, Grass, 16, {30, 74, 30}, {140, 206, 92});
  SetRamp(p, Stone, 16, {58, 58, 66}, {200, 198, 206});
  SetRamp(p, Pond, 16, {18, 44, 110}, {130, 190, 250});
  SetRamp(p, Bark, 16, {70, 44, 24}, {196, 150, 100});
  const Rgb blooms[8] = {{240, 240, 250}, {150, 170, 255}, {190, 120, 240}, {255, 160, 70},
                         {120, 220, 255}, {250, 250, 200}, {170, 110, 255}, {255, 190, 110}};
  for (int i = 0; i < 8; ++i) p.SetColour(uint8_t(Bloom + i), blooms[i]);

  // The pond, with reeds along its shore.
  double px = 196;
  double py = 136;
  for (int y = 100; y < 175; ++y)
    for (int x = 140; x < 260; ++x) {
      double dx = x + 0.5 - px;
      double dy = (y + 0.5 - py) * 1.55;
      double rr = BlobRadius(dx, dy, 40, 0.16, 21);
      double d = std::hypot(dx, dy);
      if (d > rr) continue;
      if (d > rr - 2.5) {
        p.Set(x, y, Dithered(Grass, 16, 0.55 + 0.4 * Noise(x * 0.9, y * 0.9, 4), x, y));
      } else {
        double ripple = 0.5 + 0.5 * std::sin(d * 0.9 - Noise(x * 0.2, y * 0.2, 5) * 6);
        double shade = 0.25 + 0.35 * ripple * (1 - d / rr);
        p.Set(x, y, Dithered(Pond, 16, 0.2 + shade, x, y));
      }
    }
  // Lily pads.
  FillCircle(p, 182, 130, 3.2, uint8_t(Grass + 12));
  FillCircle(p, 210, 144, 2.6, uint8_t(Grass + 10));
  p.Set(182, 129, uint8_t(Bloom + 0));

  // Rocks.
  struct Thing {
    double x, y, r;
  };
  constexpr Thing rocks[] = {{86, 40, 9}, {100, 48, 5}, {262, 36, 12}, {58, 150, 8}, {292, 98, 6},
                             {132, 172, 5}, {160, 64, 4}};
  for (int i = 0; const auto& rock : rocks) Lump(p, rock.x, rock.y, rock.r, 0.22, uint32_t(40 + i++), Stone, 16);
  // Bushes, some in bloom.
  constexpr Thing bushes[] = {{36, 28, 9}, {180, 30, 11}, {196, 24, 7}, {120, 112, 10},
                              {282, 170, 12}, {30, 118, 7}, {96, 182, 8}, {240, 72, 7}};
  for (int i = 0; const auto& bush : bushes) {
    auto seed = uint32_t(60 + i++);
    Lump(p, bush.x, bush.y, bush.r, 0.25, seed, Grass, 16);
    if (seed % 2 == 0) {
      for (int k = 0; k < int(bush.r * 1.5); ++k) {
        int fx = int(bush.x - bush.r * 0.7) + int(Hash(seed, uint32_t(k)) % uint32_t(bush.r * 1.4));
        int fy = int(bush.y - bush.r * 0.7) + int(Hash(seed, uint32_t(k), 1) % uint32_t(bush.r * 1.4));
        if (p.Get(fx, fy) != 0 && p.Get(fx + 1, fy + 1) != 0)
          p.Set(fx, fy, uint8_t(Bloom + (seed / 2 + uint32_t(k) % 2) % 8));
      }
    }
  }
  // A fallen log across the upper field, and a stump.
  for (int x = 120; x <= 160; ++x) {
    double yc = 80 - (x - 120) * 0.32;
    for (int dy = -2; dy <= 2; ++dy) {
      double t = 0.75 - 0.18 * dy + 0.15 * (Noise(x * 0.6, dy * 0.6, 9) - 0.5);
      p.Set(x, int(std::lround(yc)) + dy, Dithered(Bark, 16, t, x, dy));
    }
  }
  FillCircle(p, 120.5, 80.5, 2.6, uint8_t(Bark + 12));
  FillCircle(p, 120.5, 80.5, 1.2, uint8_t(Bark + 6));
  Lump(p, 64, 72, 5, 0.1, 91, Bark, 16);
  FillCircle(p, 64, 72, 2.5, uint8_t(Bark + 13));
  FillCircle(p, 64, 72, 1.2, uint8_t(Bark + 8));
  FillUnreachable(p);
}

void DrawIslands(Picture& p) {
  constexpr uint8_t Reef = 16;
  constexpr uint8_t Sand = 48;
  constexpr uint8_t Jungle = 64;
  constexpr uint8_t Wood = 80;
  BeginScene(p, {6, 20, 52}, {40, 120, 150});
  SetRamp(p, Reef, 16, {24, 70, 120}, {90, 170, 200});
  SetRamp(p, Sand, 16, {150, 120, 70}, {250, 226, 160});
  SetRamp(p, Jungle, 16, {16, 56, 26}, {110, 190, 70});
  SetRamp(p, Wood, 16, {72, 46, 22}, {190, 140, 84});

  struct Island {
    double x, y, r;
    bool palm;
  };
  constexpr Island islands[] = {{70, 40, 18, true},    {150, 28, 12, false}, {246, 44, 21, true},
                                {98, 140, 20, true},   {186, 112, 15, false}, {272, 142, 19, true},
                                {36, 166, 12, false},  {168, 172, 11, true},  {232, 88, 8, false},
                                {300, 94, 7, false}};
  for (int i = 0; const auto& island : islands) {
    auto seed = uint32_t(100 + i++);
    int reach = int(island.r * 1.6) + 6;
    for (int y = int(island.y) - reach; y <= int(island.y) + reach; ++y)
      for (int x = int(island.x) - reach; x <= int(island.x) + reach; ++x) {
        double dx = x + 0.5 - island.x;
        double dy = y + 0.5 - island.y;
        double rr = BlobRadius(dx, dy, island.r, 0.3, seed);
        double d = std::hypot(dx, dy) - rr;  // negative inside the coast
        if (d > 3.0) continue;
        uint8_t c;
        if (d > 0.0) {
          // Shallow water over the reef, lighter towards the beach.
          c = Dithered(Reef, 16, 0.65 - d * 0.16 + 0.2 * (Noise(x * 0.4, y * 0.4, seed) - 0.5), x, y);
        } else if (d > -3.5) {
          c = Dithered(Sand, 16, 0.7 + d * 0.06 - 0.3 * (dx + dy) / (2.8 * island.r), x, y);
        } else {
          double light = 0.55 - 0.35 * (dx + dy) / (1.4 * island.r) +
                         0.45 * (Fbm(x * 0.18, y * 0.18, seed + 5, 3) - 0.5);
          c = Dithered(Jungle, 16, light, x, y);
        }
        p.Set(x, y, c);
      }
    if (island.palm) {
      double tx = island.x + island.r * 0.2;
      double ty = island.y - island.r * 0.1;
      for (int k = 0; k < 6; ++k) {
        double a = k * std::numbers::pi / 3 + 0.3;
        // Dark fronds with a light midrib, so the crown stands out from the jungle.
        for (double s = 0; s < 8; s += 0.5) {
          int fx = int(tx + std::cos(a) * s);
          int fy = int(ty + std::sin(a) * s + s * s * 0.04);
          p.Set(fx, fy, uint8_t(Jungle + 14 - int(s)));
          p.Set(fx + 1, fy, uint8_t(Jungle + 1));
          p.Set(fx, fy + 1, uint8_t(Jungle + 1));
        }
      }
      FillCircle(p, tx, ty, 1.6, uint8_t(Wood + 10));
    }
  }
  // A hut on the big island in the north-east, and a boat at anchor.
  Bevel(p, 240, 38, 250, 46, uint8_t(Wood + 15), uint8_t(Wood + 9), uint8_t(Wood + 4));
  for (int x = 241; x < 250; x += 2) FillRect(p, x, 39, x, 45, uint8_t(Wood + 12));
  FillEllipse(p, 136, 82, 7, 2.6, [](int x, int y) { return Dithered(Wood, 16, 0.3 + 0.5 * (82 - y) / 3.0, x, y); });
  FillRect(p, 134, 81, 138, 82, uint8_t(Sand + 14));
  FillUnreachable(p);
}

void DrawCavern(Picture& p) {
  constexpr uint8_t Rock = 16;     // 32 entries
  constexpr uint8_t Crystal = 64;  // 16 entries
  constexpr uint8_t Moss = 80;
  BeginScene(p, {14, 10, 12}, {120, 90, 60});
  SetRamp(p, Rock, 16, {60, 44, 40}, {150, 116, 92});
  SetRamp(p, uint8_t(Rock + 16), 11, {152, 118, 94}, {226, 196, 160});  // 16..42: stops short of 43
  SetRamp(p, Crystal, 16, {60, 40, 150}, {170, 240, 255});
  SetRamp(p, Moss, 16, {30, 70, 50}, {110, 190, 120});

  Mask mask;
  auto ceiling = [](double x) { return 6 + 44 * Fbm(x * 0.018, 1.5, 201, 3); };
  auto ground = [](double x) { return 194 - 44 * Fbm(x * 0.018, 7.5, 202, 3); };
  for (int x = 0; x < Width; ++x) {
    MaskRect(mask, x, 0, x, int(ceiling(x)), true);
    MaskRect(mask, x, int(ground(x)), x, Height - 1, true);
  }
  // Stalactites hang from the ceiling, stalagmites rise from the ground.
  for (int i = 0; i < 13; ++i) {
    double sx = 40 + i * 22 + double(Hash(210, uint32_t(i)) % 10);
    double length = 22 + double(Hash(211, uint32_t(i)) % 24);
    double half = 6 + double(Hash(212, uint32_t(i)) % 5);
    bool up = i % 2 == 1;
    double base = up ? ground(sx) + 2 : ceiling(sx) - 2;
    for (int y = 0; y < int(length); ++y) {
      double taper = std::pow(1.0 - double(y) / length, 0.9);
      double w = half * taper * (0.8 + 0.5 * Noise(y * 0.25, i, 213));
      int yy = up ? int(base) - y : int(base) + y;
      double lean = 3.0 * (Noise(y * 0.08, i * 3.0, 214) - 0.5);
      MaskRect(mask, int(sx + lean - w), yy, int(sx + lean + w), yy, true);
    }
  }
  // A long ledge splits the middle of the cave into an upper and a lower way, with a
  // gap to slip through.
  for (int x = 112; x <= 262; ++x) {
    if (x > 178 && x < 200) continue;
    double yc = 98 + 8 * (Noise(x * 0.05, 2.0, 215) - 0.5);
    double half = 4 + 3 * Noise(x * 0.1, 5.0, 216);
    double end = std::min(x - 112, 262 - x) < 8 ? 0.6 : 1.0;
    if (x > 170 && x <= 178) end = 0.6;
    if (x >= 200 && x < 208) end = 0.6;
    MaskRect(mask, x, int(yc - half * end), x, int(yc + half * end), true);
  }
  MaskCircle(mask, 78, 138, 8, true);
  MaskCircle(mask, 286, 70, 9, true);
  // The mouth of the cave where the worm comes in.
  MaskRect(mask, 0, 66, 70, 104, false);
  CloseGaps(mask, 3);
  MaskRect(mask, 1, 74, 50, 96, false);
  FillPockets(mask, StartX, StartY);

  PaintWalls(p, mask, 6, [&](int x, int y, int depth) -> uint8_t {
    // Layered rock: bands that wander with the noise, and a bright edge facing the cave.
    double band = 0.5 + 0.5 * std::sin(y * 0.45 + 5.0 * Fbm(x * 0.03, y * 0.03, 230, 3));
    double grain = Noise(x * 0.6, y * 0.6, 231);
    double rim = depth == 1 ? 0.45 : depth == 2 ? 0.22 : 0.0;
    double t = 0.12 + 0.35 * band + 0.2 * grain + rim - 0.03 * depth;
    if (depth >= 4 && Fbm(x * 0.09, y * 0.09, 240, 3) > 0.7) return Dithered(Moss, 16, t - 0.1, x, y);
    return Dithered(Rock, 27, t, x, y);
  });
  // Crystal clusters set in the rock.
  constexpr int clusters[][2] = {{70, 24}, {205, 20}, {120, 186}, {280, 184}, {150, 101}, {26, 188}};
  for (int i = 0; const auto& c : clusters) {
    for (int k = 0; k < 5; ++k) {
      double a = -std::numbers::pi / 2 + (double(Hash(250, uint32_t(i), uint32_t(k)) % 100) / 100.0 - 0.5) * 2.2;
      double len = 3 + Hash(251, uint32_t(i), uint32_t(k)) % 5;
      if (c[1] < 60) a += std::numbers::pi;  // hanging from the ceiling
      for (double s = 0; s < len; s += 0.5) {
        int x = int(c[0] + std::cos(a) * s);
        int y = int(c[1] + std::sin(a) * s);
        if (mask.Get(x, y)) p.Set(x, y, uint8_t(Crystal + 4 + int(s * 11 / len)));
      }
    }
    ++i;
  }
  FillUnreachable(p);
}

}  // namespace assets
