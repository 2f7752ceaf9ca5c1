#include "host/render/scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "host/render/picture_layout.h"

namespace {

using host::render::CrispLayout;
using host::render::IndexedPicture;
using host::render::LayOutPicture;
using host::render::PictureLayout;
using host::render::RgbPicture;
using host::render::Rgbx;
using host::render::RgbxBuffer;
using host::render::ScalePicture;

std::array<uint8_t, 4> Bytes(uint32_t pixel) {
  std::array<uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &pixel, 4);
  return bytes;
}

const uint32_t Black = Rgbx(0, 0, 0);

// Distinct colours, far apart, so that a mix is never mistaken for a palette entry.
std::array<uint32_t, 256> TestPalette() {
  std::array<uint32_t, 256> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = Rgbx(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7));
  }
  return palette;
}

struct Indexed {
  int width = 320;
  int height = 200;
  std::vector<uint8_t> pixels;
  std::array<uint32_t, 256> palette = TestPalette();
  IndexedPicture Picture() const { return {width, height, pixels.data(), palette}; }
  uint32_t At(int x, int y) const { return palette[pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]]; }
};

Indexed Noise(int width = 320, int height = 200) {
  Indexed picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(std::size_t(width) * std::size_t(height));
  std::mt19937 random(7);
  for (uint8_t& pixel : picture.pixels) pixel = uint8_t(random());
  return picture;
}

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

template <typename Picture>
Frame Draw(const Picture& picture, const PictureLayout& layout, int width, int height) {
  Frame frame{width, height, std::vector<uint32_t>(std::size_t(width) * std::size_t(height), 0x12345678u)};
  ScalePicture(picture, layout, RgbxBuffer{frame.pixels.data(), width, height, width});
  return frame;
}

bool InPicture(const PictureLayout& layout, int x, int y) {
  const auto& p = layout.picture;
  return x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
}

TEST(Scale, WholeMultiplesAreNearestNeighbourInABlackFrame) {
  const Indexed source = Noise();
  struct Case {
    int width, height;
    bool aspect;
  };
  // Square pixels at whole multiples, in a drawable wider or taller than the picture.
  for (const Case& c : {Case{320, 200, false}, Case{640, 400, false}, Case{1000, 600, false}, Case{960, 800, false},
                        Case{1280, 1200, false}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const PictureLayout layout = LayOutPicture(320, 200, c.aspect, c.width, c.height);
    ASSERT_TRUE(layout.Exact());
    const int k = layout.picture.w / 320;
    const Frame frame = Draw(source.Picture(), layout, c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const uint32_t want = InPicture(layout, x, y)
                                  ? source.At((x - layout.picture.x) / k, (y - layout.picture.y) / k)
                                  : Black;
        ASSERT_EQ(frame.At(x, y), want) << x << ", " << y;
      }
    }
  }
}

// The window showed the picture as a linear filter reading the whole-multiple stage: the
// same sums in floating point, here from the source's own pixels.
double Reference(const Indexed& source, const PictureLayout& layout, int x, int y, std::size_t channel) {
  auto axis = [](int i, int size, int stage, int multiple, int sourceSize, int& first, int& second) {
    double t = (i + 0.5) * stage / size - 0.5;
    t = std::clamp(t, 0.0, double(stage - 1));
    const int left = int(std::floor(t));
    const int right = std::min(left + 1, stage - 1);
    first = std::min(left / multiple, sourceSize - 1);
    second = std::min(right / multiple, sourceSize - 1);
    return t - left;
  };
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  const double fx = axis(x - layout.picture.x, layout.picture.w, layout.prescale_width,
                         layout.prescale_width / source.width, source.width, x0, x1);
  const double fy = axis(y - layout.picture.y, layout.picture.h, layout.prescale_height,
                         layout.prescale_height / source.height, source.height, y0, y1);
  auto c = [&](int sx, int sy) { return double(Bytes(source.At(sx, sy))[channel]); };
  const double top = c(x0, y0) * (1 - fx) + c(x1, y0) * fx;
  const double bottom = c(x0, y1) * (1 - fx) + c(x1, y1) * fx;
  return top * (1 - fy) + bottom * fy;
}

TEST(Scale, TheSmoothingStepIsALinearFilterOfTheWholeMultipleStage) {
  const Indexed source = Noise(40, 25);  // small, so every pixel can be checked at many sizes
  struct Case {
    int width, height;
  };
  // 4:3 with and without room to spare, odd sizes, and a drawable smaller than the source.
  for (const Case& c : {Case{40, 30}, Case{120, 90}, Case{160, 120}, Case{333, 217}, Case{99, 301}, Case{31, 19},
                        Case{1, 1}, Case{250, 187}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const PictureLayout layout = LayOutPicture(40, 25, true, c.width, c.height);
    const Frame frame = Draw(source.Picture(), layout, c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if (!InPicture(layout, x, y)) {
          ASSERT_EQ(frame.At(x, y), Black) << x << ", " << y;
          continue;
        }
        const std::array<uint8_t, 4> got = Bytes(frame.At(x, y));
        for (std::size_t channel = 0; channel < 3; ++channel) {
          ASSERT_NEAR(got[channel], Reference(source, layout, x, y, channel), 2.0)
              << x << ", " << y << " channel " << channel;
        }
        ASSERT_EQ(got[3], 255);
      }
    }
  }
}

TEST(Scale, TheSmoothingStepMixesOnlyWherePixelsMeet) {
  // At 1280 x 960 the 320 x 200 picture is four times wider and 4.8 times taller. Every
  // row of the frame is a source row four times wider, or, at the boundary of two source
  // rows, at most two rows mixed; the source rows come in order, each at least twice.
  const Indexed source = Noise();
  const PictureLayout layout = LayOutPicture(320, 200, true, 1280, 960);
  const Frame frame = Draw(source.Picture(), layout, 1280, 960);
  auto isSourceRow = [&](int y, int row) {
    for (int x = 0; x < 1280; ++x)
      if (frame.At(x, y) != source.At(x / 4, row)) return false;
    return true;
  };
  int row = 0, runOfRow = 0, mixed = 0;
  for (int y = 0; y < 960; ++y) {
    SCOPED_TRACE(y);
    if (isSourceRow(y, row)) {
      ++runOfRow;
    } else if (row < 199 && isSourceRow(y, row + 1)) {
      EXPECT_GE(runOfRow, 2);
      ++row;
      runOfRow = 1;
      mixed = 0;
    } else {
      ASSERT_LE(++mixed, 2);
      ASSERT_GT(y, 0);  // the top row is the source's own, never mixed with what lies beyond
    }
  }
  EXPECT_EQ(row, 199);
  EXPECT_EQ(mixed, 0);  // and so is the bottom row
  EXPECT_GE(runOfRow, 2);
}

TEST(Scale, IndexedAndRgbSourcesGiveTheSameFrame) {
  const Indexed source = Noise();
  std::vector<uint8_t> rgb;
  for (uint8_t index : source.pixels) {
    const auto bytes = Bytes(source.palette[index]);
    rgb.insert(rgb.end(), bytes.begin(), bytes.begin() + 3);
  }
  const PictureLayout layout = LayOutPicture(320, 200, true, 1000, 700);
  EXPECT_EQ(Draw(source.Picture(), layout, 1000, 700).pixels,
            Draw(RgbPicture{320, 200, rgb.data()}, layout, 1000, 700).pixels);
}

TEST(Scale, RowsKeepToTheStrideAndAnyPartOfTheFrameIsDrawnAlone) {
  const Indexed source = Noise();
  const int width = 700, height = 500, stride = 720;
  const PictureLayout layout = LayOutPicture(320, 200, true, width, height);
  std::vector<uint32_t> padded(std::size_t(stride) * height, 0xABCDEF01u);
  ScalePicture(source.Picture(), layout, RgbxBuffer{padded.data(), width, height, stride});
  const Frame plain = Draw(source.Picture(), layout, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < stride; ++x) {
      const uint32_t pixel = padded[std::size_t(y) * stride + std::size_t(x)];
      ASSERT_EQ(pixel, x < width ? plain.At(x, y) : 0xABCDEF01u) << x << ", " << y;
    }
  }

  // The layout of a larger drawable: what falls inside the buffer is as it would be there.
  const PictureLayout large = LayOutPicture(320, 200, true, 1280, 960);
  const Frame whole = Draw(source.Picture(), large, 1280, 960);
  const Frame cut = Draw(source.Picture(), large, 500, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 500; ++x) ASSERT_EQ(cut.At(x, y), whole.At(x, y)) << x << ", " << y;

  // A region of the frame drawn alone, as a host redraws what changed: the layout moved by
  // the region's corner, into a buffer of the region's size.
  const PictureLayout odd = LayOutPicture(320, 200, true, 1000, 700);
  const Frame frame = Draw(source.Picture(), odd, 1000, 700);
  PictureLayout shifted = odd;
  shifted.picture.x -= 123;
  shifted.picture.y -= 77;
  const Frame region = Draw(source.Picture(), shifted, 301, 211);
  for (int y = 0; y < 211; ++y)
    for (int x = 0; x < 301; ++x) ASSERT_EQ(region.At(x, y), frame.At(123 + x, 77 + y)) << x << ", " << y;

  // Nothing to show: a black buffer.
  const Frame empty = Draw(IndexedPicture{0, 0, nullptr, source.palette}, layout, 40, 30);
  EXPECT_TRUE(std::all_of(empty.pixels.begin(), empty.pixels.end(), [](uint32_t p) { return p == Black; }));
}

// The scaler keeps an axis's samples for the next frame: a frame of another picture size or
// whole multiple in between, on the same thread, changes nothing of what it draws.
TEST(Scale, AFrameIsTheSameWhateverWasDrawnBeforeIt) {
  const Indexed small = Noise(40, 25);
  const Indexed large = Noise();
  const PictureLayout plain = LayOutPicture(320, 200, true, 960, 720);
  PictureLayout doubled = plain;  // the same picture's size, from a stage of twice the source
  doubled.prescale_width = 640;
  doubled.prescale_height = 400;
  const PictureLayout other = LayOutPicture(40, 25, true, 960, 720);
  Frame first;
  std::thread([&] { first = Draw(large.Picture(), plain, 960, 720); }).join();
  EXPECT_NE(Draw(large.Picture(), doubled, 960, 720).pixels, first.pixels);
  EXPECT_EQ(Draw(large.Picture(), plain, 960, 720).pixels, first.pixels);
  Draw(small.Picture(), other, 960, 720);
  EXPECT_EQ(Draw(large.Picture(), plain, 960, 720).pixels, first.pixels);
}

TEST(Scale, TextIsCrispAtEverySize) {
  // Stems one source pixel wide in every eighth column and a bar one source row high in
  // every sixteenth row, white on blue as the text screen draws them.
  constexpr int Width = 640, Height = 400;
  std::vector<uint8_t> rgb(std::size_t(Width) * Height * 3);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      const bool lit = x % 8 == 3 || y % 16 == 5;
      uint8_t* p = &rgb[(std::size_t(y) * Width + std::size_t(x)) * 3];
      p[0] = p[1] = lit ? 255 : 0;
      p[2] = lit ? 255 : 170;
    }
  }
  const uint32_t white = Rgbx(255, 255, 255), blue = Rgbx(0, 0, 170);
  struct Case {
    int width, height;
    int stem, bar;  // in the window's pixels
  };
  for (const Case& c : {Case{640, 480, 1, 1}, Case{960, 720, 1, 1}, Case{1000, 750, 1, 1}, Case{1280, 960, 2, 2},
                        Case{1920, 1080, 2, 2}, Case{2560, 1440, 3, 3}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const PictureLayout layout =
        CrispLayout(LayOutPicture(Width, Height, true, c.width, c.height), Width, Height, c.width, c.height);
    EXPECT_EQ(layout.picture.x, (c.width - layout.picture.w) / 2);
    EXPECT_EQ(layout.picture.y, (c.height - layout.picture.h) / 2);
    const Frame frame = Draw(RgbPicture{Width, Height, rgb.data()}, layout, c.width, c.height);
    for (const uint32_t pixel : frame.pixels) ASSERT_TRUE(pixel == white || pixel == blue || pixel == Black);

    // Every stem along a row between the bars, and every bar down a column between the stems.
    auto runs = [](auto pixelAt, int length, uint32_t colour) {
      std::set<int> lengths;
      for (int i = 0, run = 0; i <= length; ++i) {
        if (i < length && pixelAt(i) == colour) {
          ++run;
        } else if (run > 0) {
          lengths.insert(run);
          run = 0;
        }
      }
      return lengths;
    };
    const int row = layout.picture.y + 10 * layout.picture.h / Height;
    const int column = layout.picture.x + 6 * layout.picture.w / Width;
    EXPECT_EQ(runs([&](int x) { return frame.At(x, row); }, c.width, white), std::set<int>{c.stem});
    EXPECT_EQ(runs([&](int y) { return frame.At(column, y); }, c.height, white), std::set<int>{c.bar});
  }

  // A window smaller than the text cannot keep every dot: the text shrinks, smoothed.
  const PictureLayout small = LayOutPicture(Width, Height, true, 320, 240);
  EXPECT_EQ(CrispLayout(small, Width, Height, 320, 240).picture, small.picture);
}

}  // namespace
