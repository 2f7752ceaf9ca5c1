/*
 * Checks the drawing routines by looking at the bytes of the 64 KB video window after each call.
 * Line tests collect the offsets that hold the drawn colour and compare them with the offsets of
 * the expected points, so a missing pixel and a stray one both fail. Block tests first fill the
 * window with a known pattern, which shows what was left alone. An offset is y * 320 + x cut to 16
 * bits, so drawing past the end comes out at the start. Several tests set runtime::CpuClass first,
 * because the result must not depend on it.
 */
#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "pc/vga.h"
#include "video_fixture.h"

namespace video_test {
namespace {

using Point = std::pair<int, int>;

class FrameBuffer : public VideoTest {
 protected:
  // The offsets that hold colour, for a window that was all 0 before.
  static std::set<uint32_t> Lit(uint8_t colour) {
    // A set forgets the order of drawing, so a line may be drawn from either end and still match.
    std::set<uint32_t> lit;
    auto window = Window();
    for (uint32_t i = 0; i < window.size(); ++i)
      if (window[i] == colour) lit.insert(i);
    return lit;
  }
  static std::set<uint32_t> Offsets(const std::vector<Point>& points) {
    std::set<uint32_t> offsets;
    // The cut to 16 bits matches the window: (0, 205) is 65,600 and becomes offset 64. A column
    // past 319 needs no special case, as (320, 0) and (0, 1) are both offset 320.
    for (auto [x, y] : points) offsets.insert(uint32_t(y * 320 + x) % 0x10000);
    return offsets;
  }
};

struct LineCase {
  const char* name;
  std::array<uint16_t, 4> ends;  // x1, y1, x2, y2
  std::vector<Point> pixels;
};

TEST_F(FrameBuffer, DrawLineColoursExactlyItsPixels) {
  // Where a slanted line passes exactly between two pixels, the larger coordinate wins, whichever
  // end is given first. From (0, 0) to (4, 2) the height at x = 1 is 0.5 and the pixel is (1, 1);
  // from (0, 2) to (4, 0) the height at x = 3 is 0.5 and the pixel is (3, 1). Steep lines do the
  // same with x.
  const std::vector<LineCase> cases = {
      {"right to left", {10, 5, 4, 5}, {{4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}}},
      {"left to right", {4, 5, 10, 5}, {{4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}}},
      {"one point", {3, 3, 3, 3}, {{3, 3}}},
      {"down", {7, 2, 7, 5}, {{7, 2}, {7, 3}, {7, 4}, {7, 5}}},
      {"up", {7, 5, 7, 2}, {{7, 2}, {7, 3}, {7, 4}, {7, 5}}},
      {"x-major, minor steps at e = 0", {0, 0, 4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"x-major going left", {4, 0, 0, 2}, {{4, 0}, {3, 1}, {2, 1}, {1, 2}, {0, 2}}},
      {"x-major given from below", {0, 2, 4, 0}, {{4, 0}, {3, 1}, {2, 1}, {1, 2}, {0, 2}}},
      {"y-major", {0, 0, 2, 4}, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {"diagonal", {3, 0, 0, 3}, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      {"past column 319 into the next row", {318, 0, 322, 0}, {{318, 0}, {319, 0}, {0, 1}, {1, 1}, {2, 1}}},
      {"past the window's end", {0, 204, 0, 205}, {{0, 204}, {0, 205}}},
      {"starting worm", {5, 85, 15, 85},
       {{5, 85}, {6, 85}, {7, 85}, {8, 85}, {9, 85}, {10, 85}, {11, 85}, {12, 85}, {13, 85}, {14, 85}, {15, 85}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case draws in colour 43, so pixels left from the case before would be counted as part
    // of this line.
    std::ranges::fill(Window(), uint8_t{0});
    video::DrawLine(c.ends[0], c.ends[1], c.ends[2], c.ends[3], 43);
    EXPECT_EQ(Lit(43), Offsets(c.pixels));
    // DrawLine leaves its colour behind in PenColour, which is checked as part of its behaviour.
    EXPECT_EQ(video::PenColour, 43);
  }
}

TEST_F(FrameBuffer, BorderLinesCoverEveryEdgePixel) {
  // The window is not cleared here, so the test relies on no byte holding 43 at the start.
  video::DrawLine(0, 0, 319, 0, 43);
  video::DrawLine(0, 0, 0, 199, 43);
  video::DrawLine(319, 0, 319, 199, 43);
  video::DrawLine(0, 199, 319, 199, 43);
  std::vector<Point> edge;
  // The corners are added twice, but the set in Offsets keeps one of each: 640 + 400 - 4 = 1,036
  // pixels.
  for (int x = 0; x < 320; ++x) edge.insert(edge.end(), {{x, 0}, {x, 199}});
  for (int y = 0; y < 200; ++y) edge.insert(edge.end(), {{0, y}, {319, y}});
  EXPECT_EQ(Lit(43), Offsets(edge));
}

TEST_F(FrameBuffer, PixelsAddressIn16Bits) {
  video::PutPixel(256, 204, 243);  // 204 * 320 + 256 = 65,536
  EXPECT_EQ(Window()[0], 243);
  EXPECT_EQ(video::GetPixel(0, 0), 243);  // read as a positive value
  // The last shown pixel: 199 * 320 + 319 = 63,999.
  video::PutPixel(319, 199, 9);
  EXPECT_EQ(Window()[63999], 9);
  video::PutPixel(0, 200, 10);  // not shown, but there
  EXPECT_EQ(Window()[64000], 10);
}

TEST_F(FrameBuffer, ClearScreenZeroesTheShownPartWithEitherTransferWidth) {
  for (uint8_t cpuClass : {uint8_t{0}, uint8_t{6}, uint8_t{7}, uint8_t{9}}) {
    SCOPED_TRACE(int(cpuClass));
    runtime::CpuClass = cpuClass;
    FillWindowWithPattern();
    // Byte 3 is the red of palette entry 1. Clearing the screen must leave the palette as it was.
    pc::vga::Dac()[3] = 21;
    video::ClearScreen();
    auto window = Window();
    EXPECT_TRUE(std::all_of(window.begin(), window.begin() + 64000, [](uint8_t b) { return b == 0; }));
    // The shown part is 320 * 200 = 64,000 bytes; the 1,536 behind it must keep their pattern.
    for (std::size_t i = 64000; i < window.size(); ++i) ASSERT_EQ(window[i], Pattern(i)) << i;
    EXPECT_EQ(pc::vga::Dac()[3], 21);
  }
}

TEST_F(FrameBuffer, GetBlockCopiesRowsOf320Apart) {
  FillWindowWithPattern();
  for (uint8_t cpuClass : {uint8_t{6}, uint8_t{7}}) {
    SCOPED_TRACE(int(cpuClass));
    runtime::CpuClass = cpuClass;
    // A width of 7 is no multiple of 2 or 4, so a wide transfer has a tail to deal with. The extra
    // byte at the end of the buffer shows whether it wrote too far.
    std::vector<uint8_t> buffer(7 * 3 + 1, 0xEE);
    video::GetBlock(2, 1, 7, 3, buffer.data());
    // Rows lie 320 apart in the window but are packed 7 apart in the buffer.
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 7; ++col) EXPECT_EQ(buffer[std::size_t(row * 7 + col)], Pattern(std::size_t((1 + row) * 320 + 2 + col)));
    EXPECT_EQ(buffer.back(), 0xEE);
  }
}

TEST_F(FrameBuffer, BlockCountsOfZero) {
  FillWindowWithPattern();
  std::vector<uint8_t> buffer(16, 0xEE);
  video::GetBlock(5, 5, 0, 3, buffer.data());
  EXPECT_TRUE(std::ranges::all_of(buffer, [](uint8_t b) { return b == 0xEE; }));

  video::GetBlock(5, 5, 4, 0, buffer.data());  // rows 0 is one row
  for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[std::size_t(i)], Pattern(std::size_t(5 * 320 + 5 + i)));
  EXPECT_EQ(buffer[4], 0xEE);

  const std::vector<uint8_t> before = WindowCopy();
  // The source holds 0x11 and the transparent colour passed below is 0, so an unchanged window is
  // due to the zero width and not to the mask.
  const std::vector<uint8_t> source(16, 0x11);
  video::PutBlock(5, 5, 0, 2, source.data());
  video::PutBlockMasked(5, 5, 0, 2, 0, source.data());
  EXPECT_EQ(WindowCopy(), before);
  // Zero rows again means one row: columns 5 to 7 of row 5 are written and row 6 keeps its bytes.
  video::PutBlock(5, 5, 3, 0, source.data());
  EXPECT_EQ(Window()[5 * 320 + 7], 0x11);
  EXPECT_EQ(Window()[6 * 320 + 5], before[6 * 320 + 5]);
}

TEST_F(FrameBuffer, PutBlockLandsTheSameBytesWithEitherTransferWidth) {
  // Rows of odd width across the window's end, so both the tails and the wrap are met.
  std::vector<uint8_t> source(7 * 4);
  // The 28 values from 200 to 227 are all different, so a byte that lands in the wrong place is
  // noticed.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(200 + i);
  std::vector<std::vector<uint8_t>> results;
  for (uint8_t cpuClass : {uint8_t{6}, uint8_t{7}}) {
    runtime::CpuClass = cpuClass;
    FillWindowWithPattern();
    video::PutBlock(317, 203, 7, 4, source.data());
    results.push_back(WindowCopy());
  }
  EXPECT_EQ(results[0], results[1]);
  // Row 0 ends at 65,283, still inside the window. Row 1 would start at 65,597, which is offset
  // 61.
  const uint32_t start = 203 * 320 + 317;  // 65,277
  for (uint32_t row = 0; row < 4; ++row)
    for (uint32_t col = 0; col < 7; ++col)
      EXPECT_EQ(results[0][(start + row * 320 + col) % 0x10000], source[row * 7 + col]);

  std::vector<uint8_t> back(source.size());
  // Reading back must wrap in the same way as writing did.
  video::GetBlock(317, 203, 7, 4, back.data());
  EXPECT_EQ(back, source);
}

TEST_F(FrameBuffer, PutBlockMaskedSkipsTheTransparentColour) {
  FillWindowWithPattern();
  const std::vector<uint8_t> before = WindowCopy();
  const std::vector<uint8_t> clear(12, 0);
  video::PutBlockMasked(10, 10, 4, 3, 0, clear.data());
  EXPECT_EQ(WindowCopy(), before);

  // Transparent and coloured bytes alternate, so the choice has to be made for each byte and not
  // for a whole row.
  const std::vector<uint8_t> sprite = {0, 5, 0, 6,  //
                                       7, 0, 0, 8};
  video::PutBlockMasked(10, 10, 4, 2, 0, sprite.data());
  const uint32_t at = 10 * 320 + 10;
  const std::vector<uint8_t> after = WindowCopy();
  EXPECT_EQ(after[at + 0], before[at + 0]);
  EXPECT_EQ(after[at + 1], 5);
  EXPECT_EQ(after[at + 2], before[at + 2]);
  EXPECT_EQ(after[at + 3], 6);
  EXPECT_EQ(after[at + 320], 7);
  EXPECT_EQ(after[at + 321], before[at + 321]);
  EXPECT_EQ(after[at + 323], 8);
  EXPECT_EQ(after[at + 4], before[at + 4]);
}

TEST_F(FrameBuffer, FillBoxWritesTheWidthLessOneColumnPerRow) {
  FillWindowWithPattern();
  video::FillBox(2, 1, 7, 2, 66);  // five bytes, columns 2 to 6, rows 1 and 2
  // The loops go past the box on every side, so column 7, the number passed as third argument, is
  // seen to keep its pattern.
  for (int y = 0; y <= 3; ++y) {
    for (int x = 0; x <= 8; ++x) {
      const std::size_t offset = std::size_t(y * 320 + x);
      const bool inside = y >= 1 && y <= 2 && x >= 2 && x <= 6;
      EXPECT_EQ(Window()[offset], inside ? 66 : Pattern(offset)) << x << "," << y;
    }
  }
}

TEST_F(FrameBuffer, DacEntriesThroughThePorts) {
  // Entry n takes bytes n * 3 to n * 3 + 2, so entry 5 is bytes 15 to 17 and entry 255 ends at
  // byte 767.
  video::SetDacEntry(5, 10, 20, 30);
  EXPECT_EQ(pc::vga::Dac()[15], 10);
  EXPECT_EQ(pc::vga::Dac()[16], 20);
  EXPECT_EQ(pc::vga::Dac()[17], 30);
  pc::vga::Dac()[255 * 3 + 2] = 63;
  uint8_t red = 1, green = 1, blue = 1;
  video::GetDacEntry(255, red, green, blue);
  EXPECT_EQ(red, pc::vga::Dac()[765]);
  EXPECT_EQ(green, pc::vga::Dac()[766]);
  EXPECT_EQ(blue, 63);
  // Reading entry 5 after entry 255 shows that each call selects its own entry and does not carry
  // on from the last one.
  video::GetDacEntry(5, red, green, blue);
  EXPECT_EQ((std::array{red, green, blue}), (std::array<uint8_t, 3>{10, 20, 30}));
}

TEST_F(FrameBuffer, SetModeDirectSwitchesAndClears) {
  FillWindowWithPattern();
  video::SetModeDirect(0x13);
  EXPECT_EQ(pc::vga::Mode(), 0x13);
  // The whole 64 KB must be zero after the switch, not just the 64,000 bytes that are shown.
  EXPECT_TRUE(std::ranges::all_of(Window(), [](uint8_t b) { return b == 0; }));
  video::WaitRetraceEnd();
  video::SetModeDirect(0x03);
  EXPECT_EQ(pc::vga::Mode(), 0x03);
}

}  // namespace
}  // namespace video_test
