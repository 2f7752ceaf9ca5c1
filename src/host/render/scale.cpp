#include "host/render/scale.h"

#include <algorithm>
#include <span>
#include <vector>

namespace host::render {
namespace {

// Where one pixel of the picture takes its colour along one axis: from source pixel first,
// mixed with second by weight / 256. The samples are those of a linear filter reading the
// whole-multiple stage at the pixel's centre, with the edges clamped, so only a pixel that
// straddles two source pixels' blocks is mixed.
struct Sample {
  int first = 0;
  int second = 0;
  uint32_t weight = 0;  // 0..255; 0: first alone
};

int64_t FloorDivide(int64_t numerator, int64_t denominator) {
  const int64_t quotient = numerator / denominator;
  return quotient * denominator > numerator ? quotient - 1 : quotient;
}

// The samples of all the picture's pixels on an axis where the source has sourceSize
// pixels, the whole-multiple stage multiple times that, the picture size pixels.
std::vector<Sample> AxisSamples(int sourceSize, int multiple, int size) {
  const int64_t stage = int64_t(sourceSize) * multiple;
  const int64_t twice = 2 * int64_t(size);
  std::vector<Sample> samples;
  samples.reserve(std::size_t(size));
  for (int i = 0; i < size; ++i) {
    // The centre of pixel i in the stage's pixels, less half a pixel: (2i + 1) / 2 * stage
    // / size - 1/2, as a whole part and a remainder over twice the size.
    const int64_t numerator = (2 * int64_t(i) + 1) * stage - size;
    int64_t left = FloorDivide(numerator, twice);
    int64_t weight = ((numerator - left * twice) * 256 + size) / twice;
    if (weight == 256) {
      ++left;
      weight = 0;
    }
    const int64_t right = std::clamp<int64_t>(left + 1, 0, stage - 1);
    left = std::clamp<int64_t>(left, 0, stage - 1);
    Sample sample;
    sample.first = int(left / multiple);
    sample.second = int(right / multiple);
    sample.weight = sample.first == sample.second ? 0 : uint32_t(weight);
    if (sample.weight == 0) sample.second = sample.first;
    samples.push_back(sample);
  }
  return samples;
}

// What an axis's samples depend on: the source's pixels, the whole multiple, the picture's.
struct Axis {
  int sourceSize = -1;
  int multiple = -1;
  int size = -1;
  bool operator==(const Axis&) const = default;
};

// An axis's samples, kept from one call to the next: a host's frames keep their layout,
// and each sample costs two 64-bit divisions.
struct KeptAxis {
  Axis axis;
  std::vector<Sample> samples;

  // The samples of the picture's pixels [from, to) on that axis.
  std::span<const Sample> Samples(const Axis& wanted, int from, int to) {
    if (!(axis == wanted)) {
      axis = wanted;
      samples = AxisSamples(axis.sourceSize, axis.multiple, axis.size);
    }
    return std::span<const Sample>(samples).subspan(std::size_t(from), std::size_t(to - from));
  }
};

// Each byte of two pixels mixed on its own, rounded, so the byte order does not matter; the
// spare byte stays 255. Two bytes share each 32-bit sum, 16 bits apart: a sum is at most
// 255 * 256 + 128, so neither spills into the other. The 64-bit form mixes two pixels.
template <typename Word>
Word Mix(Word a, Word b, uint32_t weight) {
  constexpr Word Lanes = Word(0x00FF00FF00FF00FFull);
  constexpr Word Half = Word(0x0080008000800080ull);
  const Word keep = 256 - weight;
  const Word evens = (((a & Lanes) * keep + (b & Lanes) * weight + Half) >> 8) & Lanes;
  const Word odds = (((a >> 8) & Lanes) * keep + ((b >> 8) & Lanes) * weight + Half) & (Lanes << 8);
  return evens | odds;
}

void MixRows(const uint32_t* upper, const uint32_t* lower, uint32_t* out, std::size_t count, uint32_t weight) {
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    uint64_t a = 0, b = 0;
    std::memcpy(&a, upper + i, sizeof a);
    std::memcpy(&b, lower + i, sizeof b);
    const uint64_t mixed = Mix<uint64_t>(a, b, weight);
    std::memcpy(out + i, &mixed, sizeof mixed);
  }
  if (i < count) out[i] = Mix<uint32_t>(upper[i], lower[i], weight);
}

// The samples of a row with the runs of one source pixel's colour taken together: a row is
// then filled run by run, a mixed pixel being a run of one.
struct Run {
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t weight = 0;
  uint32_t count = 0;
};
void Runs(std::span<const Sample> samples, std::vector<Run>& runs) {
  runs.clear();
  for (const Sample& sample : samples) {
    if (!runs.empty() && sample.weight == 0 && runs.back().weight == 0 &&
        runs.back().first == uint32_t(sample.first)) {
      ++runs.back().count;
    } else {
      runs.push_back(Run{uint32_t(sample.first), uint32_t(sample.second), sample.weight, 1});
    }
  }
}

// What a call keeps for the next on its thread (hosts draw a frame at a time on one): the
// axes' samples and the buffers, so that a game's frame, a few pixels, allocates nothing.
struct Kept {
  KeptAxis columns;
  KeptAxis rows;
  std::vector<Run> runs;
  std::array<std::vector<uint32_t>, 2> across;
};
thread_local Kept kept;

// The two kinds of source: Row(y) is where row y starts, At(row, x) its pixel x as Rgbx.
struct IndexedSource {
  const IndexedPicture& picture;
  const uint8_t* Row(int y) const { return picture.pixels + std::size_t(y) * std::size_t(picture.width); }
  uint32_t At(const uint8_t* row, uint32_t x) const { return picture.palette[row[x]]; }
};
struct RgbSource {
  const RgbPicture& picture;
  const uint8_t* Row(int y) const { return picture.rgb + std::size_t(y) * std::size_t(picture.width) * 3; }
  uint32_t At(const uint8_t* row, uint32_t x) const {
    const uint8_t* rgb = row + std::size_t(x) * 3;
    return Rgbx(rgb[0], rgb[1], rgb[2]);
  }
};

template <typename Source>
void Scale(const Source& source, int sourceWidth, int sourceHeight, const PictureLayout& layout,
           const RgbxBuffer& out) {
  const uint32_t black = Rgbx(0, 0, 0);
  const Rect& picture = layout.picture;
  const int left = std::max(picture.x, 0);
  const int right = std::min(picture.x + picture.w, out.width);
  const int top = std::max(picture.y, 0);
  const int bottom = std::min(picture.y + picture.h, out.height);
  const bool shown = sourceWidth > 0 && sourceHeight > 0 && left < right && top < bottom;
  auto rowAt = [&](int y) { return out.pixels + std::size_t(y) * std::size_t(out.stride); };
  if (!shown) {
    for (int y = 0; y < out.height; ++y) std::fill_n(rowAt(y), out.width, black);
    return;
  }

  std::vector<Run>& columns = kept.runs;
  Runs(kept.columns.Samples({sourceWidth, std::max(1, layout.prescale_width / sourceWidth), picture.w},
                            left - picture.x, right - picture.x),
       columns);
  const bool mixedAcross = std::any_of(columns.begin(), columns.end(), [](const Run& run) { return run.weight; });
  const std::span<const Sample> rows =
      kept.rows.Samples({sourceHeight, std::max(1, layout.prescale_height / sourceHeight), picture.h},
                        top - picture.y, bottom - picture.y);
  const std::size_t width = std::size_t(right - left);

  // Source rows scaled across, one slot for even rows and one for odd: the two rows that
  // a mixed row of the picture needs are neighbours, and rows come in order.
  std::array<std::vector<uint32_t>, 2>& across = kept.across;
  for (std::vector<uint32_t>& slot : across) slot.resize(width);
  std::array<int, 2> acrossRow{-1, -1};
  auto scaledAcross = [&](int y) -> const uint32_t* {
    const std::size_t slot = std::size_t(y & 1);
    uint32_t* to = across[slot].data();
    if (acrossRow[slot] != y) {
      acrossRow[slot] = y;
      const uint8_t* const row = source.Row(y);
      if (!mixedAcross) {
        for (const Run& run : columns) to = std::fill_n(to, run.count, source.At(row, run.first));
      } else {
        for (const Run& run : columns) {
          const uint32_t first = source.At(row, run.first);
          to = std::fill_n(to, run.count,
                           run.weight == 0 ? first : Mix<uint32_t>(first, source.At(row, run.second), run.weight));
        }
      }
    }
    return across[slot].data();
  };

  for (int y = 0; y < out.height; ++y) {
    uint32_t* const row = rowAt(y);
    if (y < top || y >= bottom) {
      std::fill_n(row, out.width, black);
      continue;
    }
    std::fill_n(row, left, black);
    std::fill_n(row + right, out.width - right, black);
    const Sample& sample = rows[std::size_t(y - top)];
    const uint32_t* const upper = scaledAcross(sample.first);
    if (sample.weight == 0) {
      std::copy_n(upper, width, row + left);
    } else {
      MixRows(upper, scaledAcross(sample.second), row + left, width, sample.weight);
    }
  }
}

}  // namespace

PictureLayout CrispLayout(const PictureLayout& layout, int sourceWidth, int sourceHeight,
                          int drawableWidth, int drawableHeight) {
  if (layout.picture.w < sourceWidth || layout.picture.h < sourceHeight) return layout;
  PictureLayout crisp = layout;
  crisp.picture.w = layout.prescale_width;
  crisp.picture.h = layout.prescale_height;
  crisp.picture.x = (std::max(drawableWidth, 1) - crisp.picture.w) / 2;
  crisp.picture.y = (std::max(drawableHeight, 1) - crisp.picture.h) / 2;
  return crisp;
}

void ScalePicture(const IndexedPicture& source, const PictureLayout& layout, const RgbxBuffer& out) {
  Scale(IndexedSource{source}, source.pixels ? source.width : 0, source.height, layout, out);
}

void ScalePicture(const RgbPicture& source, const PictureLayout& layout, const RgbxBuffer& out) {
  Scale(RgbSource{source}, source.rgb ? source.width : 0, source.height, layout, out);
}

}  // namespace host::render
