/*
 * Checks text drawing against an independent model of the window. UseTestFont or FetchRomFont must
 * come first, as they set the font address that DrawText reads. Most tests then lay the pattern,
 * draw, and compare all 64 KB with Expected, which works out each lit pixel from the same glyph
 * formula. That catches background pixels drawn by mistake as well as missing ones.
 */
#include <string>
#include <vector>

#include "pc/font.h"
#include "video_fixture.h"

namespace video_test {
namespace {

constexpr uint16_t TestFontSegment = 0x9800;
constexpr uint16_t TestFontOffset = 0x0040;

class RomFont : public VideoTest {
 protected:
  // A font of our own, so that every glyph differs and code 0 is not blank: glyph c,
  // row r is (c * 29 + r * 71 + 3) & 0xFF.
  static uint8_t GlyphRow(uint8_t code, int row) { return uint8_t(code * 29 + row * 71 + 3); }
  // Writes 256 glyphs of 8 bytes, 2,048 in all, and points the drawing code at them.
  static void UseTestFont() {
    for (int c = 0; c < 256; ++c)
      for (int r = 0; r < 8; ++r)
        pc::Byte(TestFontSegment, uint16_t(TestFontOffset + c * 8 + r)) = GlyphRow(uint8_t(c), r);
    video::fontSegment = TestFontSegment;
    video::fontOffset = TestFontOffset;
  }

  // What the window should hold after drawing text at (x, y) over the pattern.
  static std::vector<uint8_t> Expected(int x, int y, const std::string& text, uint8_t colour) {
    std::vector<uint8_t> window(0x10000);
    for (std::size_t i = 0; i < window.size(); ++i) window[i] = Pattern(i);
    // Counting starts at 1 because the first character is drawn 8 columns to the right of x.
    for (std::size_t i = 1; i <= text.size(); ++i)
      for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k)
          if (GlyphRow(uint8_t(text[i - 1]), r) & (0x80 >> k)) {
            const long offset = (long(y + r) * 320 + x + 8 * long(i) + k) % 0x10000;
            // In C++ the remainder of a negative number is negative, so the window size is added
            // and the remainder taken again. For (-20, -3) the first cell starts at -972, which
            // becomes 64,564.
            window[std::size_t((offset + 0x10000) % 0x10000)] = colour;
          }
    return window;
  }
};

TEST_F(RomFont, FetchRomFontFindsTheBiosGraphicsFont) {
  video::FetchRomFont();
  EXPECT_EQ(video::fontSegment, pc::FontSegment);
  EXPECT_EQ(video::fontOffset, pc::FontOffset);
  FillWindowWithPattern();
  video::DrawText(0, 0, "A", video::VideoSegment, 14);
  for (int r = 0; r < 8; ++r)
    for (int k = 0; k < 8; ++k) {
      const bool lit = pc::Font8x8[std::size_t('A' * 8 + r)] & (0x80 >> k);
      const std::size_t offset = std::size_t(r * 320 + 8 + k);
      EXPECT_EQ(Window()[offset], lit ? 14 : Pattern(offset));
    }
}

TEST_F(RomFont, DrawTextLightsOnlyGlyphBitsFromXPlus8) {
  UseTestFont();
  struct Case {
    int x, y;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, 0, "Hi"},
      {100, 50, std::string("\0\a\n\r\x1a\xff", 6)},  // control codes are glyphs like any other
      {308, 10, "W"},                                  // columns 316 to 323: the right half on the next row
      {10, 203, "deep"},                               // rows past 204 wrap to the top
      {-20, -3, "neg"},                                // negative coordinates are 16-bit offsets too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FillWindowWithPattern();
    video::DrawText(int16_t(c.x), int16_t(c.y), c.text, video::VideoSegment, 145);
    EXPECT_EQ(WindowCopy(), Expected(c.x, c.y, c.text, 145));
  }
}

TEST_F(RomFont, EveryCodeIsDrawnFromItsOwnEightBytes) {
  UseTestFont();
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(char(c));
  FillWindowWithPattern();
  // The text is 2,048 pixels long, so it runs over its own lower rows: character 41 starts at
  // offset 328, where row 1 of the first character lies. All share one colour, so the order of
  // drawing does not matter.
  video::DrawText(0, 0, all, video::VideoSegment, 200);
  EXPECT_EQ(WindowCopy(), Expected(0, 0, all, 200));
}

TEST_F(RomFont, EmptyTextAndBlankGlyphsTouchNothing) {
  UseTestFont();
  for (int r = 0; r < 8; ++r) pc::Byte(TestFontSegment, uint16_t(TestFontOffset + ' ' * 8 + r)) = 0;
  FillWindowWithPattern();
  const std::vector<uint8_t> before = WindowCopy();
  video::DrawText(5, 5, "", video::VideoSegment, 14);
  video::DrawText(5, 5, "   ", video::VideoSegment, 14);
  EXPECT_EQ(WindowCopy(), before);
}

TEST_F(RomFont, GameOverTextLandsWhereTheWrapPutsIt) {
  video::FetchRomFont();
  FillWindowWithPattern();
  // 229 * 320 + 70 = 73,350, less 65,536 is 7,814, which is 24 * 320 + 134, the position drawn
  // below.
  video::DrawText(70, 229, "12345", video::VideoSegment, 145);
  const std::vector<uint8_t> wrapped = WindowCopy();
  FillWindowWithPattern();
  video::DrawText(134, 24, "12345", video::VideoSegment, 145);  // first character at columns 142 to 149
  EXPECT_EQ(wrapped, WindowCopy());
}

TEST_F(RomFont, DrawsIntoTheTargetSegmentGiven) {
  UseTestFont();
  FillWindowWithPattern();
  const std::vector<uint8_t> before = WindowCopy();
  // The glyph reaches offset 2,255 at most, well short of the test font, which starts at 0x8040 as
  // seen from this segment.
  video::DrawText(0, 0, "x", 0x9000, 77);
  EXPECT_EQ(WindowCopy(), before);
  const bool firstLit = GlyphRow('x', 0) & 0x80;
  EXPECT_EQ(pc::Byte(0x9000, 8) == 77, firstLit);
}

}  // namespace
}  // namespace video_test
