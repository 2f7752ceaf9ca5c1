/*
 * Checks the ROM font table by properties its glyphs must have, not by comparing drawn shapes. The
 * table holds eight bytes per character code, top row first, with the leftmost pixel in the
 * highest bit. Lit, Glyph and RowBlank read it as a pixel, a whole glyph and a row, and the tests
 * build on them. Nothing is written and no machine is started, so the tests do not depend on
 * order.
 */
#include "pc/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace {

// Column 0 is bit 7, so the byte is shifted right by 7 - column; column 7 needs no shift.
bool Lit(int code, int row, int column) {
  return (pc::Font8x8[size_t(code * 8 + row)] >> (7 - column)) & 1;
}

std::array<uint8_t, 8> Glyph(int code) {
  std::array<uint8_t, 8> rows{};
  for (int row = 0; row < 8; ++row) rows[size_t(row)] = pc::Font8x8[size_t(code * 8 + row)];
  return rows;
}

bool RowBlank(int code, int row) { return pc::Font8x8[size_t(code * 8 + row)] == 0; }

TEST(Font, EveryCodeButTheBlanksHasAGlyphOfItsOwn) {
  // A band packed one place off, a glyph left out or one pasted twice all show up here.
  std::map<std::array<uint8_t, 8>, int> first_code;
  for (int code = 0; code < 256; ++code) {
    const auto glyph = Glyph(code);
    const bool blank = glyph == std::array<uint8_t, 8>{};
    const bool meant_blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(blank, meant_blank) << "code " << code;
    // The three blank codes share one empty glyph and would otherwise be reported as copies of
    // each other.
    if (blank) continue;
    // emplace keeps an existing entry, so on a repeat it->second is still the first code with that
    // shape.
    const auto [it, fresh] = first_code.emplace(glyph, code);
    EXPECT_TRUE(fresh) << "code " << code << " looks like code " << it->second;
  }
}

TEST(Font, LettersShareOneBaseline) {
  for (int code = 'A'; code <= 'Z'; ++code) {
    EXPECT_FALSE(RowBlank(code, 0)) << char(code);
    EXPECT_FALSE(RowBlank(code, 6)) << char(code);
    // Q is left out because its tail may reach into row 7, which capitals otherwise keep empty as
    // the gap to the line below.
    if (code != 'Q') {
      EXPECT_TRUE(RowBlank(code, 7)) << char(code);
    }
  }
  for (int code = 'a'; code <= 'z'; ++code) {
    const bool descends = code == 'g' || code == 'j' || code == 'p' || code == 'q' || code == 'y';
    // Two bools that must differ: row 7 is blank exactly when the letter has no descender.
    EXPECT_TRUE(RowBlank(code, 7) != descends) << char(code);
    if (!descends) {
      EXPECT_FALSE(RowBlank(code, 6)) << char(code);
    }
  }
  for (int code = '0'; code <= '9'; ++code) {
    EXPECT_FALSE(RowBlank(code, 0)) << char(code);
    EXPECT_FALSE(RowBlank(code, 6)) << char(code);
    EXPECT_TRUE(RowBlank(code, 7)) << char(code);
  }
}

enum Arm { None, Single, Double };

// What leaves the cell at one edge: a single line is the band of pixels 3-4 along the edge,
// a double line the pixels 2 and 5; anything else would leave a step where cells meet.
Arm EdgeArm(int code, bool vertical_edge, int at) {
  std::vector<int> lit;
  for (int i = 0; i < 8; ++i) {
    if (vertical_edge ? Lit(code, i, at) : Lit(code, at, i)) lit.push_back(i);
  }
  if (lit.empty()) return None;
  if (lit == std::vector<int>{3, 4}) return Single;
  if (lit == std::vector<int>{2, 5}) return Double;
  ADD_FAILURE() << "code " << code << " leaves the cell off the line positions";
  return None;
}

TEST(Font, BoxDrawingLinesLeaveEveryCellWhereTheNeighbourPicksThemUp) {
  // The line expected at each edge of one character. For 0xB5 that is single at top and bottom,
  // double at the left and nothing at the right, so column 0 must be lit in rows 2 and 5 only.
  struct Case {
    int code;
    Arm up, down, left, right;
  };
  const Arm S = Single, D = Double, o = None;
  // Covers the codes from 0xB3 to 0xDA without a gap. Cells join when facing edges have the same
  // kind of line, since both then light the same positions.
  const Case cases[] = {
      {0xB3, S, S, o, o}, {0xB4, S, S, S, o}, {0xB5, S, S, D, o}, {0xB6, D, D, S, o},
      {0xB7, o, D, S, o}, {0xB8, o, S, D, o}, {0xB9, D, D, D, o}, {0xBA, D, D, o, o},
      {0xBB, o, D, D, o}, {0xBC, D, o, D, o}, {0xBD, D, o, S, o}, {0xBE, S, o, D, o},
      {0xBF, o, S, S, o}, {0xC0, S, o, o, S}, {0xC1, S, o, S, S}, {0xC2, o, S, S, S},
      {0xC3, S, S, o, S}, {0xC4, o, o, S, S}, {0xC5, S, S, S, S}, {0xC6, S, S, o, D},
      {0xC7, D, D, o, S}, {0xC8, D, o, o, D}, {0xC9, o, D, o, D}, {0xCA, D, o, D, D},
      {0xCB, o, D, D, D}, {0xCC, D, D, o, D}, {0xCD, o, o, D, D}, {0xCE, D, D, D, D},
      {0xCF, S, o, D, D}, {0xD0, D, o, S, S}, {0xD1, o, S, D, D}, {0xD2, o, D, S, S},
      {0xD3, D, o, o, S}, {0xD4, S, o, o, D}, {0xD5, o, S, o, D}, {0xD6, o, D, o, S},
      {0xD7, D, D, S, S}, {0xD8, S, S, D, D}, {0xD9, S, o, S, o}, {0xDA, o, S, o, S},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EdgeArm(c.code, false, 0), c.up) << "code " << c.code;
    EXPECT_EQ(EdgeArm(c.code, false, 7), c.down) << "code " << c.code;
    EXPECT_EQ(EdgeArm(c.code, true, 0), c.left) << "code " << c.code;
    EXPECT_EQ(EdgeArm(c.code, true, 7), c.right) << "code " << c.code;
  }
}

TEST(Font, ShadesAndBlocksTileAcrossCells) {
  // A shade that repeats every four pixels both ways meets its neighbours without a seam.
  for (const int code : {0xB0, 0xB1, 0xB2}) {
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        // Pixel (5, 6) must equal pixel (1, 2). As 8 is a multiple of 4, the pattern carries on
        // unbroken into the next cell.
        EXPECT_EQ(Lit(code, row, column), Lit(code, row % 4, column % 4))
            << "code " << code << " at " << row << "," << column;
      }
    }
  }
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      EXPECT_TRUE(Lit(0xDB, row, column));
      // The half blocks split at 4, so 0xDC and 0xDF, or 0xDD and 0xDE, fill a cell together
      // without overlapping.
      EXPECT_EQ(Lit(0xDC, row, column), row >= 4);
      EXPECT_EQ(Lit(0xDD, row, column), column < 4);
      EXPECT_EQ(Lit(0xDE, row, column), column >= 4);
      EXPECT_EQ(Lit(0xDF, row, column), row < 4);
    }
  }
}

}  // namespace
