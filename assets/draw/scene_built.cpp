// The built scenes.
//   MAZE: a glowing labyrinth of 20-pixel cells, with loops so that there is more than one
//         way round. Its walls glow from sea green to spring green, far from the worm's pink, so
//         that the worm never looks like a piece of wall.
//   TEMPLE: a pillared hall around an altar; the worm weaves between the columns.
//   SPIRAL: a great spiral wall to the right with treasure at its heart. A straight way
//           in from the west cuts through every turn, so that no dot lies much farther
//           from the worm than in the other scenes.
//   CASTLE: a moated castle with four gates, a courtyard and a keep whose only door faces
//           south.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "draw/field.h"
#include "draw/scenes.h"

namespace assets {

void DrawMaze(Picture& p) {
  constexpr uint8_t Edge = 48;
  constexpr uint8_t Core = 64;
  BeginScene(p, {4, 4, 18}, {40, 120, 110});
  SetRamp(p, Edge, 16, {16, 100, 110}, {40, 140, 60});
  SetRamp(p, Core, 16, {110, 250, 220}, {150, 255, 140});

  constexpr int columns = 16;
  constexpr int rows = 10;
  // east[c][r]: the wall east of cell (c, r) stands; south likewise.
  std::vector<uint8_t> east(columns * rows, 1);
  std::vector<uint8_t> south(columns * rows, 1);
  std::vector<uint8_t> seen(columns * rows, 0);
  auto at = [](int c, int r) { return size_t(r * columns + c); };
  // A depth-first carve with a fixed sequence of choices: the same maze on every build.
  std::vector<std::pair<int, int>> stack{{0, 4}};
  seen[at(0, 4)] = 1;
  uint32_t step = 0;
  while (!stack.empty()) {
    auto [c, r] = stack.back();
    int options[4][2];
    int n = 0;
    static constexpr int dc[] = {1, -1, 0, 0};
    static constexpr int dr[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      int nc = c + dc[k];
      int nr = r + dr[k];
      if (nc < 0 || nr < 0 || nc >= columns || nr >= rows || seen[at(nc, nr)]) continue;
      options[n][0] = nc;
      options[n][1] = nr;
      ++n;
    }
    if (n == 0) {
      stack.pop_back();
      continue;
    }
    int pick = int(Hash(300, step++) % uint32_t(n));
    int nc = options[pick][0];
    int nr = options[pick][1];
    if (nc > c) east[at(c, r)] = 0;
    if (nc < c) east[at(nc, r)] = 0;
    if (nr > r) south[at(c, r)] = 0;
    if (nr < r) south[at(c, nr)] = 0;
    seen[at(nc, nr)] = 1;
    stack.emplace_back(nc, nr);
  }
  // Knock out some walls for loops, and open the start's row so the first seconds are calm.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (Hash(301, uint32_t(c), uint32_t(r)) % 100 < 14) east[at(c, r)] = 0;
      if (Hash(302, uint32_t(c), uint32_t(r)) % 100 < 14) south[at(c, r)] = 0;
    }
  for (int c = 0; c < 3; ++c) east[at(c, 4)] = 0;

  Mask mask;
  auto wallX = [](int k) { return 20 * k - 2; };  // walls run from 20k - 2 to 20k + 1
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      bool outerEast = c == columns - 1;
      bool outerSouth = r == rows - 1;
      if (east[at(c, r)] || outerEast)
        MaskRect(mask, wallX(c + 1), wallX(r), wallX(c + 1) + 3, wallX(r + 1) + 3, true);
      if (south[at(c, r)] || outerSouth)
        MaskRect(mask, wallX(c), wallX(r + 1), wallX(c + 1) + 3, wallX(r + 1) + 3, true);
    }
  for (int r = 0; r < rows; ++r) MaskRect(mask, 0, wallX(r), 1, wallX(r + 1) + 3, true);
  for (int c = 0; c < columns; ++c) MaskRect(mask, wallX(c), 0, wallX(c + 1) + 3, 1, true);
  PaintWalls(p, mask, 3, [](int x, int, int depth) -> uint8_t {
    auto hue = uint8_t(std::clamp(x * 16 / Width, 0, 15));
    return depth >= 2 ? uint8_t(Core + hue) : uint8_t(Edge + hue);
  });
  FillUnreachable(p);
}

namespace {

void Pillar(Picture& p, double cx, double cy, double r, uint8_t ramp) {
  FillCircle(p, cx, cy, r, [=](int x, int y) {
    double dx = x + 0.5 - cx;
    double dy = y + 0.5 - cy;
    double d = std::hypot(dx, dy) / r;
    double t = 0.62 - 0.38 * (dx + dy) / (1.41 * r);
    if (d > 0.72 && d < 0.86) t -= 0.3;  // the groove round the capital
    if (d >= 0.86) t += 0.15;
    return Dithered(ramp, 16, t, x, y);
  });
}

}  // namespace

void DrawTemple(Picture& p) {
  constexpr uint8_t Stone = 16;
  constexpr uint8_t Gold = 48;
  constexpr uint8_t Fire = 64;
  constexpr uint8_t Carpet = 80;
  BeginScene(p, {20, 14, 24}, {140, 110, 70});
  SetRamp(p, Stone, 16, {84, 70, 64}, {236, 220, 190});
  SetRamp(p, Gold, 16, {110, 70, 20}, {255, 236, 150});
  SetRamp(p, Fire, 16, {150, 30, 10}, {255, 170, 60});
  SetRamp(p, Carpet, 16, {70, 16, 40}, {170, 50, 90});

  for (int x = 40; x <= 280; x += 40) {
    Pillar(p, x, 28, 8, Stone);
    Pillar(p, x, 172, 8, Stone);
  }
  for (int x = 70; x <= 250; x += 45) {
    if (x == 160) continue;
    Pillar(p, x, 60, 7, Stone);
    Pillar(p, x, 140, 7, Stone);
  }
  // The altar on its steps, the braziers beside it.
  Bevel(p, 140, 74, 180, 106, uint8_t(Stone + 14), uint8_t(Stone + 7), uint8_t(Stone + 4));
  Bevel(p, 144, 78, 176, 102, uint8_t(Stone + 15), uint8_t(Stone + 10), uint8_t(Stone + 5));
  Bevel(p, 150, 83, 170, 97, uint8_t(Gold + 15), uint8_t(Gold + 9), uint8_t(Gold + 4));
  FillRect(p, 156, 86, 164, 94, [](int x, int y) { return Dithered(Gold, 16, 0.9 - (x - 156 + y - 86) / 20.0, x, y); });
  for (double bx : {128.0, 192.0}) {
    FillCircle(p, bx, 90, 5.5, uint8_t(Stone + 3));
    FillCircle(p, bx, 90, 4.5, [bx](int x, int y) {
      double d = std::hypot(x + 0.5 - bx, y + 0.5 - 90) / 4.5;
      return Dithered(Fire, 16, 1.0 - d + 0.2 * Noise(x * 0.8, y * 0.8, 311), x, y);
    });
  }
  // A carpet leads from the east door to the altar; it is part of the floor's furniture
  // and so a wall, and it shapes the way round the altar.
  FillRect(p, 206, 86, 300, 94, [](int x, int y) {
    bool hem = y == 86 || y == 94;
    bool pattern = ((x / 4) + (y / 2)) % 3 == 0;
    return uint8_t(Carpet + (hem ? 14 : pattern ? 9 : 6));
  });
  for (int x = 208; x <= 298; x += 6) p.Set(x, 90, uint8_t(Gold + 12));
  // Urns between the columns.
  for (auto urn : {std::pair{20.0, 60.0}, {20.0, 140.0}, {300.0, 60.0}, {300.0, 140.0}}) {
    const double ux = urn.first;
    const double uy = urn.second;
    FillCircle(p, ux, uy, 4.0, [ux, uy](int x, int y) {
      return Dithered(Gold, 16, 0.8 - (x + 0.5 - ux + y + 0.5 - uy) / 8.0, x, y);
    });
    FillCircle(p, ux, uy, 1.6, uint8_t(Gold + 2));
  }
  // A fallen column lies broken in the south-west.
  for (int i = 0; i < 3; ++i) {
    double cx = 60 + i * 13;
    double cy = 110 + i * 5;
    FillEllipse(p, cx, cy, 6.5, 4.5, [cy](int x, int y) {
      double t = 0.7 - 0.5 * (y + 0.5 - cy) / 4.5;
      return Dithered(Stone, 16, t, x, y);
    });
  }
  FillUnreachable(p);
}

void DrawSpiral(Picture& p) {
  constexpr uint8_t Wall = 16;  // 27 entries, 16..42
  constexpr uint8_t Gem = 64;
  BeginScene(p, {16, 8, 10}, {150, 60, 40});
  SetRamp(p, Wall, 14, {90, 20, 24}, {220, 110, 40});
  SetRamp(p, uint8_t(Wall + 14), 13, {230, 130, 40}, {255, 230, 170});
  SetRamp(p, Gem, 16, {20, 60, 120}, {170, 240, 255});

  constexpr double cx = 204.5;
  constexpr double cy = 100.5;
  constexpr double pitch = 19.0;  // wall and corridor, per turn
  constexpr double halfWall = 2.6;
  constexpr double start = 14.0;  // radius where the arm begins
  const double turns = 4.45;
  constexpr double avenue = 12.0;  // rows of the way in from the west through every turn
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      double dx = x + 0.5 - cx;
      double dy = y + 0.5 - cy;
      double rho = std::hypot(dx, dy);
      double phi = std::atan2(dy, dx);
      if (phi < 0) phi += 2 * std::numbers::pi;
      double unwound = (rho - start) / pitch - phi / (2 * std::numbers::pi);
      double k = std::round(unwound);
      double theta = phi / (2 * std::numbers::pi) + k;  // in turns along the arm
      double off = (unwound - k) * pitch;
      if (theta < 0 || theta > turns || std::abs(off) > halfWall) continue;
      if (dx < 0 && std::abs(dy) < avenue / 2) continue;
      double along = theta / turns;
      double t = 0.15 + 0.75 * (1 - along) + (off < 0 ? 0.12 : -0.05);
      p.Set(x, y, Dithered(Wall, 27, t, x, y));
    }
  // The heart: a gem on a gold dais.
  FillCircle(p, cx, cy, 5.5, uint8_t(Wall + 24));
  FillCircle(p, cx, cy, 4.0, [=](int x, int y) {
    return Dithered(Gem, 16, 0.9 - (x + 0.5 - cx + y + 0.5 - cy) / 10.0, x, y);
  });
  // Standing stones on the open ground to the west, and torches.
  for (auto stone : {std::pair{34.0, 30.0}, {92.0, 22.0}, {30.0, 170.0}, {88.0, 178.0}, {70.0, 112.0}}) {
    const double sx = stone.first;
    const double sy = stone.second;
    FillEllipse(p, sx, sy, 5.0, 3.5, [sx, sy](int x, int y) {
      return Dithered(Wall, 27, 0.75 - (y + 0.5 - sy) / 7.0 - (x + 0.5 - sx) / 14.0, x, y);
    });
  }
  // Torches.
  for (int y : {40, 130}) {
    FillCircle(p, 60.5, y + 0.5, 3.0, uint8_t(Wall + 2));
    FillCircle(p, 60.5, y + 0.5, 2.0, uint8_t(Wall + 22));
    p.Set(60, y, uint8_t(Wall + 26));
  }
  FillUnreachable(p);
}

namespace {

// Stone blocks in courses: a course is 4 rows high, the joints offset on every other one.
uint8_t Masonry(int x, int y, uint8_t ramp) {
  int course = y / 4;
  bool joint = y % 4 == 3 || (x + (course % 2) * 4) % 8 == 7;
  double t = joint ? 0.3 : 0.55 + 0.3 * (Noise(x * 0.5, y * 0.5, 400) - 0.5) +
                               0.15 * (double(Hash(401, uint32_t((x + (course % 2) * 4) / 8), uint32_t(course)) % 100) / 100.0 - 0.5);
  return Dithered(ramp, 16, t, x, y);
}

}  // namespace

void DrawCastle(Picture& p) {
  constexpr uint8_t Stone = 16;
  constexpr uint8_t Water = 48;
  constexpr uint8_t Wood = 64;
  constexpr uint8_t Leaf = 80;
  constexpr uint8_t Roof = 96;
  BeginScene(p, {18, 28, 18}, {110, 120, 90});
  SetRamp(p, Stone, 16, {70, 70, 78}, {214, 210, 200});
  SetRamp(p, Water, 16, {20, 50, 110}, {100, 160, 230});
  SetRamp(p, Wood, 16, {80, 50, 26}, {200, 150, 90});
  SetRamp(p, Leaf, 16, {28, 70, 30}, {120, 190, 80});
  SetRamp(p, Roof, 16, {90, 40, 30}, {200, 100, 60});

  // The moat, with a bridge at each gate.
  constexpr int mx0 = 84, my0 = 8, mx1 = 300, my1 = 192;
  Mask moat;
  MaskRect(moat, mx0, my0, mx1, my1, true);
  MaskRect(moat, mx0 + 6, my0 + 6, mx1 - 6, my1 - 6, false);
  MaskRect(moat, mx0, 78, mx0 + 5, 92, false);            // west bridge
  MaskRect(moat, mx1 - 5, 108, mx1, 122, false);          // east bridge
  MaskRect(moat, 180, my0, 194, my0 + 5, false);          // north bridge
  MaskRect(moat, 150, my1 - 5, 164, my1, false);          // south bridge
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (moat.Get(x, y) && x >= mx0 && x <= mx1 && y >= my0 && y <= my1)
        p.Set(x, y, Dithered(Water, 16, 0.35 + 0.4 * std::sin((x + y) * 0.5 + 3 * Noise(x * 0.1, y * 0.1, 410)) * 0.5 + 0.2, x, y));
  // Bridge rails.
  for (int x = mx0 - 1; x <= mx0 + 6; ++x) { p.Set(x, 78, uint8_t(Wood + 12)); p.Set(x, 92, uint8_t(Wood + 8)); }
  for (int x = mx1 - 6; x <= mx1 + 1; ++x) { p.Set(x, 108, uint8_t(Wood + 12)); p.Set(x, 122, uint8_t(Wood + 8)); }
  for (int y = my0 - 1; y <= my0 + 6; ++y) { p.Set(180, y, uint8_t(Wood + 12)); p.Set(194, y, uint8_t(Wood + 8)); }
  for (int y = my1 - 6; y <= my1 + 1; ++y) { p.Set(150, y, uint8_t(Wood + 12)); p.Set(164, y, uint8_t(Wood + 8)); }

  // The curtain wall and its corner towers, with the four gates left open.
  Mask walls;
  constexpr int wx0 = 100, wy0 = 24, wx1 = 284, wy1 = 176;
  MaskRect(walls, wx0, wy0, wx1, wy1, true);
  MaskRect(walls, wx0 + 6, wy0 + 6, wx1 - 6, wy1 - 6, false);
  for (int cx : {wx0 + 3, wx1 - 3})
    for (int cy : {wy0 + 3, wy1 - 3}) MaskCircle(walls, cx + 0.5, cy + 0.5, 11, true);
  // The keep, its door to the south.
  constexpr int kx0 = 166, ky0 = 60, kx1 = 234, ky1 = 136;
  MaskRect(walls, kx0, ky0, kx1, ky1, true);
  MaskRect(walls, kx0 + 5, ky0 + 5, kx1 - 5, ky1 - 5, false);
  for (int cx : {kx0 + 2, kx1 - 2})
    for (int cy : {ky0 + 2, ky1 - 2}) MaskCircle(walls, cx + 0.5, cy + 0.5, 7, true);
  MaskRect(walls, wx0 - 1, 78, wx0 + 7, 92, false);
  MaskRect(walls, wx1 - 7, 108, wx1 + 1, 122, false);
  MaskRect(walls, 180, wy0 - 1, 194, wy0 + 7, false);
  MaskRect(walls, 150, wy1 - 7, 164, wy1 + 1, false);
  MaskRect(walls, 193, ky1 - 6, 207, ky1 + 1, false);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      if (!walls.Get(x, y) || x < wx0 - 12 || x > wx1 + 12 || y < wy0 - 12 || y > wy1 + 12) continue;
      uint8_t c = Masonry(x, y, Stone);
      // Battlements: the outermost course alternates light merlons and dark gaps.
      bool edge = !walls.Get(x - 1, y) || !walls.Get(x + 1, y) || !walls.Get(x, y - 1) || !walls.Get(x, y + 1);
      if (edge) c = ((x + y) / 3) % 2 == 0 ? uint8_t(Stone + 15) : uint8_t(Stone + 9);
      p.Set(x, y, c);
    }
  // Tower roofs.
  for (int cx : {wx0 + 3, wx1 - 3})
    for (int cy : {wy0 + 3, wy1 - 3})
      FillCircle(p, cx + 0.5, cy + 0.5, 7.5, [=](int x, int y) {
        double a = std::atan2(y + 0.5 - (cy + 0.5), x + 0.5 - (cx + 0.5));
        return Dithered(Roof, 16, 0.55 + 0.35 * std::cos(a + 2.4) + ((int(a * 4 + 8) % 2) ? 0.1 : 0), x, y);
      });
  // Inside the keep: the great hall's table; in the courtyard a well, a cart and trees.
  Bevel(p, 186, 82, 214, 96, uint8_t(Wood + 15), uint8_t(Wood + 9), uint8_t(Wood + 5));
  FillCircle(p, 130.5, 140.5, 6, uint8_t(Stone + 13));
  FillCircle(p, 130.5, 140.5, 3.5, uint8_t(Water + 4));
  Bevel(p, 240, 148, 256, 156, uint8_t(Wood + 14), uint8_t(Wood + 8), uint8_t(Wood + 4));
  for (auto tree : {std::pair{130.0, 50.0}, {145.0, 44.0}, {262.0, 60.0}, {252.0, 44.0},
                    {24.0, 24.0}, {38.0, 34.0}, {60.0, 20.0}, {22.0, 150.0}, {40.0, 166.0},
                    {56.0, 140.0}, {64.0, 60.0}, {30.0, 118.0}, {62.0, 176.0}, {310.0, 30.0},
                    {310.0, 170.0}}) {
    const double tx = tree.first;
    const double ty = tree.second;
    FillCircle(p, tx, ty, 5.5, [tx, ty](int x, int y) {
      return Dithered(Leaf, 16, 0.75 - (x + 0.5 - tx + y + 0.5 - ty) / 12.0 + 0.2 * Noise(x * 0.9, y * 0.9, 420), x, y);
    });
  }
  FillUnreachable(p);
}

}  // namespace assets
