#include "host/sdl/window_scale.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace host::sdl {
namespace {

constexpr uint32_t Black = 0xFF000000u;

// Where an output pixel takes its colour along one axis: source pixel `near` mixed with
// `far` by weight / 256. It is the linear filter reading the whole-multiple stage at the
// pixel's centre; inside a block of one source pixel both are that pixel, weight 0.
struct Tap {
  int near = 0;
  int far = 0;
  uint32_t weight = 0;
};

// The taps of output pixels [from, to) of a picture `size` long, over a source of
// `source` pixels enlarged `multiple` times in the whole-multiple stage.
std::vector<Tap> Taps(int source, int multiple, int size, int from, int to) {
  const int64_t stage = int64_t(source) * multiple;
  std::vector<Tap> taps;
  taps.reserve(size_t(std::max(0, to - from)));
  for (int i = from; i < to; ++i) {
    // The centre of output pixel i in stage pixels, less half a pixel, in 1/(2 size) units:
    // ((2i + 1) stage - size) / (2 size).
    const int64_t position = (2 * int64_t(i) + 1) * stage - size;
    const int64_t unit = 2 * int64_t(size);
    int64_t left = position >= 0 ? position / unit : -((unit - 1 - position) / unit);
    int64_t weight = ((position - left * unit) * 256 + size) / unit;  // rounded
    if (weight >= 256) {
      ++left;
      weight = 0;
    }
    const int64_t first = std::clamp<int64_t>(left, 0, stage - 1);
    const int64_t second = std::clamp<int64_t>(left + 1, 0, stage - 1);
    Tap tap{int(first / multiple), int(second / multiple), uint32_t(weight)};
    if (tap.near == tap.far || tap.weight == 0) tap = {tap.near, tap.near, 0};
    taps.push_back(tap);
  }
  return taps;
}

// Each of the four bytes mixed on its own, so the order of red, green and blue does not
// matter and the spare byte (255 in both) stays 255.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
  constexpr uint32_t Lanes = 0x00FF00FFu;
  const uint32_t keep = 256 - weight;
  const uint32_t even = (((a & Lanes) * keep + (b & Lanes) * weight + 0x00800080u) >> 8) & Lanes;
  const uint32_t odd = ((((a >> 8) & Lanes) * keep + ((b >> 8) & Lanes) * weight + 0x00800080u)) & (Lanes << 8);
  return even | odd;
}

}  // namespace

render::PictureLayout CrispLayout(const render::PictureLayout& layout, int source_width, int source_height,
                                  int drawable_width, int drawable_height) {
  if (layout.picture.w < source_width || layout.picture.h < source_height) return layout;
  render::PictureLayout crisp = layout;
  crisp.picture.w = layout.prescaleWidth;
  crisp.picture.h = layout.prescaleHeight;
  crisp.picture.x = (std::max(drawable_width, 1) - crisp.picture.w) / 2;
  crisp.picture.y = (std::max(drawable_height, 1) - crisp.picture.h) / 2;
  return crisp;
}

void ScaleInto(const IndexedPixels& source, const render::PictureLayout& layout, int x, int y,
               const PixelTarget& target) {
  const render::Rect& picture = layout.picture;
  // The picture's part inside the target, in the target's pixels.
  const int left = std::clamp(picture.x - x, 0, target.width);
  const int right = std::clamp(picture.x + picture.w - x, 0, target.width);
  const int top = std::clamp(picture.y - y, 0, target.height);
  const int bottom = std::clamp(picture.y + picture.h - y, 0, target.height);
  const auto row_of = [&target](int row) { return target.pixels + ptrdiff_t(row) * target.stride; };
  const bool shown = source.width > 0 && source.height > 0 && left < right && top < bottom;
  for (int row = 0; row < target.height; ++row) {
    uint32_t* out = row_of(row);
    if (!shown || row < top || row >= bottom) {
      std::fill_n(out, target.width, Black);
    } else {
      std::fill_n(out, left, Black);
      std::fill_n(out + right, target.width - right, Black);
    }
  }
  if (!shown) return;

  const std::vector<Tap> columns = Taps(source.width, std::max(1, layout.prescaleWidth / source.width), picture.w,
                                        x + left - picture.x, x + right - picture.x);
  const std::vector<Tap> rows = Taps(source.height, std::max(1, layout.prescaleHeight / source.height), picture.h,
                                     y + top - picture.y, y + bottom - picture.y);
  const std::array<uint32_t, 256>& palette = *source.palette;
  const size_t width = size_t(right - left);

  // A source row scaled across, kept for the next output rows that read it: two slots, as a
  // mixed output row reads two neighbouring source rows and rows come in order.
  std::vector<uint32_t> across[2] = {std::vector<uint32_t>(width), std::vector<uint32_t>(width)};
  int across_row[2] = {-1, -1};
  const auto scaled_across = [&](int source_row) -> const uint32_t* {
    const size_t slot = size_t(source_row & 1);
    if (across_row[slot] != source_row) {
      across_row[slot] = source_row;
      const uint8_t* indices = source.indices + size_t(source_row) * size_t(source.width);
      uint32_t* to = across[slot].data();
      for (const Tap& tap : columns) {
        const uint32_t near = palette[indices[tap.near]];
        *to++ = tap.weight == 0 ? near : Mix(near, palette[indices[tap.far]], tap.weight);
      }
    }
    return across[slot].data();
  };

  for (int row = top; row < bottom; ++row) {
    const Tap& tap = rows[size_t(row - top)];
    uint32_t* out = row_of(row) + left;
    const uint32_t* near = scaled_across(tap.near);
    if (tap.weight == 0) {
      std::copy_n(near, width, out);
      continue;
    }
    const uint32_t* far = scaled_across(tap.far);
    for (size_t i = 0; i < width; ++i) out[i] = Mix(near[i], far[i], tap.weight);
  }
}

}  // namespace host::sdl
