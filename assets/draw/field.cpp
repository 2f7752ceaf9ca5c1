/*
 * Builds wall masks, tidies them and paints them, with helpers for round lumps and bevelled
 * blocks. A mask is filled by MaskRect and MaskCircle, cleaned by CloseGaps and FillPockets, then
 * given to PaintWalls, which gets depths from WallDepth and asks the material for each wall
 * pixel's colour. FillUnreachable works on the picture instead, reading it back through WallsOf,
 * so it belongs after the last wall is drawn. BeginScene belongs before everything else, since it
 * wipes both pixels and palette.
 */
#include "draw/field.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace assets {

bool Mask::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return true;
  return wall[size_t(y * Width + x)] != 0;
}

void Mask::Set(int x, int y, bool on) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  wall[size_t(y * Width + x)] = on ? 1 : 0;
}

void MaskRect(Mask& mask, int x0, int y0, int x1, int y1, bool on) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) mask.Set(x, y, on);
}

void MaskCircle(Mask& mask, double cx, double cy, double r, bool on) {
  // The int casts cut toward zero, so the box is one pixel wider on each side; the distance test
  // at pixel centres decides what is set.
  for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
    for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
      double dx = x + 0.5 - cx;
      double dy = y + 0.5 - cy;
      if (dx * dx + dy * dy <= r * r) mask.Set(x, y, on);
    }
}

namespace {
// Square structuring element, separable: a row pass and a column pass.
Mask Morph(const Mask& in, int radius, bool grow) {
  Mask rows;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      // Growing starts from floor and one wall in the window turns it to wall; shrinking starts
      // from wall and one floor pixel turns it to floor.
      bool v = !grow;
      for (int d = -radius; d <= radius; ++d) {
        bool w = in.Get(x + d, y);
        v = grow ? (v || w) : (v && w);
      }
      rows.Set(x, y, v);
    }
  Mask out;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      bool v = !grow;
      for (int d = -radius; d <= radius; ++d) {
        // Reading the row pass's result makes the two line windows act as one full square, with
        // far fewer reads than scanning that square for each pixel.
        bool w = rows.Get(x, y + d);
        v = grow ? (v || w) : (v && w);
      }
      out.Set(x, y, v);
    }
  return out;
}

std::vector<uint8_t> Reach(const Mask& mask, int sx, int sy) {
  std::vector<uint8_t> seen(size_t(Width * Height), 0);
  // A start on a wall or outside the picture reaches nothing, and the callers then treat all floor
  // as unreachable.
  if (mask.Get(sx, sy)) return seen;
  std::deque<std::pair<int, int>> queue{{sx, sy}};
  seen[size_t(sy * Width + sx)] = 1;
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    static constexpr int dx[] = {1, -1, 0, 0};
    static constexpr int dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      int nx = x + dx[k];
      int ny = y + dy[k];
      // The mask test has to come first: it is true outside the picture, which keeps the index
      // into seen within bounds.
      if (mask.Get(nx, ny) || seen[size_t(ny * Width + nx)]) continue;
      // Marked when queued, not when taken out, so no pixel enters the queue twice.
      seen[size_t(ny * Width + nx)] = 1;
      queue.emplace_back(nx, ny);
    }
  }
  return seen;
}
}  // namespace

// Growing first swallows narrow gaps, and shrinking cannot reopen them because no floor is left
// inside. With radius 2, a gap of 4 pixels closes for good, while one of 5 keeps a single floor
// pixel that widens back to 5.
void CloseGaps(Mask& mask, int radius) { mask = Morph(Morph(mask, radius, true), radius, false); }

void FillPockets(Mask& mask, int x, int y) {
  auto seen = Reach(mask, x, y);
  for (size_t i = 0; i < seen.size(); ++i)
    if (!seen[i]) mask.wall[i] = 1;
}

std::array<uint8_t, Width * Height> WallDepth(const Mask& mask, int cap) {
  std::array<uint8_t, Width * Height> depth{};
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      if (!mask.Get(x, y)) continue;
      int found = cap;
      // The square grows one step at a time, so the first floor found is the nearest. With cap 3
      // only distances 1 and 2 are searched, and a pixel with no floor that close keeps 3. The
      // result is stored in a byte, so cap must not exceed 255.
      for (int r = 1; r < cap && found == cap; ++r)
        for (int dy = -r; dy <= r && found == cap; ++dy)
          for (int dx = -r; dx <= r; ++dx) {
            int nx = x + dx;
            int ny = y + dy;
            // The screen's edge is no floor: walls reaching it stay deep there.
            if (nx < 0 || ny < 0 || nx >= Width || ny >= Height) continue;
            if (!mask.Get(nx, ny)) {
              found = r;
              break;
            }
          }
      depth[size_t(y * Width + x)] = uint8_t(found);
    }
  return depth;
}

void PaintWalls(Picture& picture, const Mask& mask, int depthCap,
                const std::function<uint8_t(int x, int y, int depth)>& material) {
  auto depth = WallDepth(mask, depthCap);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (mask.Get(x, y)) picture.Set(x, y, material(x, y, depth[size_t(y * Width + x)]));
}

Mask WallsOf(const Picture& picture) {
  Mask mask;
  for (size_t i = 0; i < picture.pixels.size(); ++i) mask.wall[i] = picture.pixels[i] != 0;
  return mask;
}

void FillUnreachable(Picture& picture) {
  auto seen = Reach(WallsOf(picture), StartX, StartY);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      auto i = size_t(y * Width + x);
      // Left to right order matters: a filled pixel is the left neighbour of the next one, so the
      // wall colour runs on across the pocket. In column 0 Get returns 0 for the left side, and
      // the pixel above is used.
      if (picture.pixels[i] == 0 && !seen[i]) {
        uint8_t left = picture.Get(x - 1, y);
        picture.pixels[i] = left != 0 ? left : picture.Get(x, y - 1);
      }
    }
}

// The radius of an irregular round shape in the direction of (dx, dy).
double BlobRadius(double dx, double dy, double r, double roughness, uint32_t seed) {
  double angle = std::atan2(dy, dx);
  // The noise is sampled along a circle rather than by the angle itself, so the outline meets
  // without a seam where atan2 jumps from pi to -pi.
  double n = Noise(std::cos(angle) * 1.6 + 8.0, std::sin(angle) * 1.6 + 8.0, seed) - 0.5;
  double fine = Noise(std::cos(angle) * 4.0 + 3.0, std::sin(angle) * 4.0 + 3.0, seed + 7) - 0.5;
  // Both noises lie within 0.5 of zero, so the radius strays from r by at most 1.1 * roughness of
  // it. Roughness has to stay below about 0.9 to keep the radius positive.
  return r * (1.0 + roughness * (1.6 * n + 0.6 * fine));
}

// A rounded lump lit from the top left, shaded over a ramp.
void Lump(Picture& p, double cx, double cy, double r, double roughness, uint32_t seed,
          uint8_t ramp, int count) {
  // A little more than the largest radius BlobRadius can return, so the box never cuts the lump
  // off.
  int reach = int(r * (1 + roughness * 1.2)) + 2;
  for (int y = int(cy) - reach; y <= int(cy) + reach; ++y)
    for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
      double dx = x + 0.5 - cx;
      double dy = y + 0.5 - cy;
      double rr = BlobRadius(dx, dy, r, roughness, seed);
      double d = std::hypot(dx, dy);
      if (d > rr) continue;
      // Before the noise, this runs from about 1.04 at the top left edge down to 0.20 at the
      // bottom right; Dithered clamps what goes beyond 1.
      double light = 0.62 - 0.42 * (dx + dy) / (1.41 * rr) + 0.25 * (Noise(x * 0.5, y * 0.5, seed + 3) - 0.5);
      if (d > rr - 1.0) light = std::min(1.0, light + 0.18);  // a bright rim marks the edge
      p.Set(x, y, Dithered(ramp, count, light, x, y));
    }
}

void BeginScene(Picture& picture, Rgb floor, Rgb border) {
  picture.pixels.fill(Floor);
  // Blacks out all 256 entries, so a scene's ramps have to be set after this call.
  picture.palette.fill({0, 0, 0});
  picture.SetColour(Floor, floor);
  picture.SetColour(Food, {255, 224, 32});
  picture.SetColour(Border, border);
  picture.SetColour(Worm, {255, 104, 168});
}

void Bevel(Picture& picture, int x0, int y0, int x1, int y1, uint8_t light, uint8_t face,
           uint8_t dark) {
  FillRect(picture, x0, y0, x1, y1, face);
  for (int x = x0; x <= x1; ++x) {
    picture.Set(x, y0, light);
    picture.Set(x, y1, dark);
  }
  // Drawn after the rows, so the sides win the shared corners: top right ends dark, bottom left
  // ends light.
  for (int y = y0; y <= y1; ++y) {
    picture.Set(x0, y, light);
    picture.Set(x1, y, dark);
  }
}

}  // namespace assets
