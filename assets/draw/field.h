// Tools for scene pictures, where every non-zero pixel is a wall and 0 is the floor.
//
// Organic scenes are drawn in two steps: a wall mask is built and tidied (gaps too narrow
// for the worm closed, floor that cannot be reached from the start filled in), then the
// walls are painted with a material that knows how deep inside the wall each pixel lies.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "draw/picture.h"
#include "play/play_state.h"

namespace assets {

// The first pixel the head moves to: every game starts with the worm on row StartY,
// heading right.
inline constexpr int StartX = play::StartHeadX + 1;
inline constexpr int StartY = play::StartY;

struct Mask {
  std::array<uint8_t, Width * Height> wall{};
  // Outside the picture counts as wall: the border is there.
  bool Get(int x, int y) const;
  void Set(int x, int y, bool on);
};

void MaskRect(Mask& mask, int x0, int y0, int x1, int y1, bool on);
void MaskCircle(Mask& mask, double cx, double cy, double r, bool on);
// Floor gaps narrower than about 2 * radius + 1 pixels become wall.
void CloseGaps(Mask& mask, int radius);
// Floor that cannot be reached from (x, y) through floor becomes wall.
void FillPockets(Mask& mask, int x, int y);

// For each wall pixel, how many steps (1..cap) to the nearest floor pixel, 8-connected;
// 0 for floor.
std::array<uint8_t, Width * Height> WallDepth(const Mask& mask, int cap);

// Paints every wall pixel of the mask with material(x, y, depth).
void PaintWalls(Picture& picture, const Mask& mask, int depthCap,
                const std::function<uint8_t(int x, int y, int depth)>& material);

// The mask of a picture's non-zero pixels.
Mask WallsOf(const Picture& picture);

// Fills floor that the worm can never reach from the start with the colour of the wall
// to its left, so that no food dot lands where it can never be eaten.
void FillUnreachable(Picture& picture);

// Sets the colours with a meaning: floor (0), food (14, golden yellow), border (43) and
// the worm (243, pink, the same in every scene so that players know it at once), and
// clears the picture to floor.
void BeginScene(Picture& picture, Rgb floor, Rgb border);

// The radius of an irregular round shape of radius about r in the direction (dx, dy).
double BlobRadius(double dx, double dy, double r, double roughness, uint32_t seed);
// A rounded lump lit from the top left, shaded over count entries of a ramp, with a
// bright rim that marks its edge.
void Lump(Picture& picture, double cx, double cy, double r, double roughness, uint32_t seed,
          uint8_t ramp, int count);

// A rectangle with a light top-left edge and a dark bottom-right edge.
void Bevel(Picture& picture, int x0, int y0, int x1, int y1, uint8_t light, uint8_t face,
           uint8_t dark);

}  // namespace assets
