/*
 * Writes strings through the console and then reads video memory, the cursor and captured standard
 * output to see what came of them. The console shares its state with the video module: the mode,
 * cursor and attribute set there decide where and how the next character lands. Text mode stores
 * character and attribute cells and echoes to standard output, while graphics mode draws 8 by 8
 * glyphs as pixels. Tests that need graphics define their glyph before they write, so the expected
 * pixels follow from bytes in the test itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "pc/console.h"
#include "pc/vga.h"

namespace {

using ConsoleTest = MachineTest;

// A text cell takes two bytes, the character and then its attribute, in rows of 80. Column 78 of
// row 3 is cell 318, so its character is at offset 636 and its attribute at 637.
char CharAt(int col, int row) { return char(pc::Byte(pc::TextSegment, uint16_t((row * 80 + col) * 2))); }
uint8_t AttrAt(int col, int row) { return pc::Byte(pc::TextSegment, uint16_t((row * 80 + col) * 2 + 1)); }
uint8_t PixelAt(int x, int y) { return pc::Byte(pc::VgaSegment, uint16_t(y * 320 + x)); }

TEST_F(ConsoleTest, TextModeWritesCharacterAndAttributeAndWrapsAtColumn80) {
  pc::vga::SetTextAttribute(0x1E);
  pc::vga::SetCursor({78, 3});
  pc::console::Write("abc");
  EXPECT_EQ(CharAt(78, 3), 'a');
  EXPECT_EQ(CharAt(79, 3), 'b');
  EXPECT_EQ(CharAt(0, 4), 'c');
  EXPECT_EQ(AttrAt(0, 4), 0x1E);
  EXPECT_EQ(pc::vga::GetCursor().col, 1);
  EXPECT_EQ(pc::vga::GetCursor().row, 4);
}

TEST_F(ConsoleTest, ControlsMoveTheCursorWithoutWriting) {
  pc::vga::SetCursor({5, 2});
  pc::console::Write("xy\b");
  EXPECT_EQ(pc::vga::GetCursor().col, 6);
  pc::console::Write("\r");
  EXPECT_EQ(pc::vga::GetCursor().col, 0);
  pc::console::Write("\n\a");
  EXPECT_EQ(pc::vga::GetCursor().row, 3);
  EXPECT_EQ(pc::vga::GetCursor().col, 0);
  EXPECT_EQ(CharAt(6, 2), 'y');  // Backspace does not erase
  pc::console::Write("\b");       // nor moves back past column 0
  EXPECT_EQ(pc::vga::GetCursor().col, 0);
}

TEST_F(ConsoleTest, TextModeScrollsAtRow25WithTheNewRowInTheCurrentAttribute) {
  pc::console::Write("top");
  pc::vga::SetCursor({0, 1});
  pc::console::Write("second");
  pc::vga::SetCursor({0, 24});
  pc::vga::SetTextAttribute(0x4F);
  // The line feed on the bottom row moves the text up by one: "second" goes from row 1 to row 0,
  // "last" from row 24 to row 23, and "top" is lost.
  pc::console::Write("last\r\n");
  EXPECT_EQ(CharAt(0, 0), 's');
  EXPECT_EQ(CharAt(0, 23), 'l');
  EXPECT_EQ(CharAt(0, 24), ' ');
  EXPECT_EQ(AttrAt(0, 24), 0x4F);
  EXPECT_EQ(AttrAt(79, 24), 0x4F);
  EXPECT_EQ(pc::vga::GetCursor().row, 24);

  // Writing into the bottom right cell scrolls as well.
  pc::vga::SetCursor({79, 24});
  pc::console::Write("z");
  EXPECT_EQ(CharAt(79, 23), 'z');
  EXPECT_EQ(pc::vga::GetCursor().col, 0);
  EXPECT_EQ(pc::vga::GetCursor().row, 24);
}

TEST_F(ConsoleTest, ClearTextScreenBlanksInTheCurrentAttributeAndHomes) {
  pc::console::Write("abc");
  pc::vga::SetTextAttribute(0x17);
  pc::console::ClearTextScreen();
  EXPECT_EQ(CharAt(0, 0), ' ');
  EXPECT_EQ(AttrAt(40, 12), 0x17);
  EXPECT_EQ(pc::vga::GetCursor().col, 0);
  EXPECT_EQ(pc::vga::GetCursor().row, 0);
}

TEST_F(ConsoleTest, TextModeMirrorsToStandardOutputAsUtf8) {
  struct Case {
    const char* written;
    const char* shown;
  };
  const Case cases[] = {
      {"N\x84pp\x84in 1-4\r\n", "N\xC3\xA4pp\xC3\xA4in 1-4\n"},  // ä
      {"ab\rc", "ab\rc"},                                        // a lone CR returns on the line
      {"ab\b\bx", "ab\b\bx"},
      {"\x01\xDB", "\xE2\x98\xBA\xE2\x96\x88"},  // smiling face, full block
      {"line\n", "line\n"},
  };
  for (const Case& c : cases) {
    // The reset puts the cursor back, so the column where one case stopped cannot change how the
    // next one wraps.
    pc::ResetMachine();
    testing::internal::CaptureStdout();
    pc::console::Write(c.written);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.shown) << c.written;
  }

  // A row that fills all 80 columns wraps on the terminal too.
  pc::ResetMachine();
  testing::internal::CaptureStdout();
  // The first 80 characters fill the row and the 81st opens the next, with one newline between
  // them on the terminal.
  pc::console::Write(std::string(81, 'w'));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(80, 'w') + "\n" + "w");

  // Graphics mode draws only on the screen; echo off keeps quiet.
  pc::ResetMachine();
  pc::vga::SetMode(pc::vga::GraphicsMode);
  testing::internal::CaptureStdout();
  pc::console::Write("quiet\r\n");
  pc::vga::SetMode(pc::vga::TextMode);
  pc::console::SetEchoToStdout(false);
  pc::console::Write("quiet\r\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ConsoleTest, GraphicsModeDrawsTheGlyphLitInTheAttributeOverAClearedCell) {
  // Each byte is one glyph row from the top, with the high bit leftmost. 0x80 lights x 16 in row
  // 8, 0x41 lights x 17 and 23 in row 9, and the last 0x01 lights x 23 in row 15.
  SetGlyph('A', {0x80, 0x41, 0, 0, 0, 0, 0, 0x01});
  pc::vga::SetMode(pc::vga::GraphicsMode);
  // Filling the cell with 99 first makes a pixel that the glyph leaves unlit tell cleared (0) from
  // untouched (99).
  for (int y = 8; y < 16; ++y)
    for (int x = 16; x < 24; ++x) pc::Byte(pc::VgaSegment, uint16_t(y * 320 + x)) = 99;
  pc::vga::SetTextAttribute(243);
  // Column 2, row 1 is the pixel cell that starts at x 16, y 8.
  pc::vga::SetCursor({2, 1});
  pc::console::WriteChar('A');

  EXPECT_EQ(PixelAt(16, 8), 243);
  EXPECT_EQ(PixelAt(17, 8), 0);
  EXPECT_EQ(PixelAt(17, 9), 243);
  EXPECT_EQ(PixelAt(23, 9), 243);
  EXPECT_EQ(PixelAt(22, 9), 0);
  EXPECT_EQ(PixelAt(23, 15), 243);
  EXPECT_EQ(PixelAt(20, 12), 0);
  EXPECT_EQ(PixelAt(24, 8), 0);  // the next cell is untouched (it was 0 after the mode set)
  EXPECT_EQ(pc::vga::GetCursor().col, 3);

  // A Backspace and a space erase the cell.
  pc::console::Write("\b ");
  for (int y = 8; y < 16; ++y)
    for (int x = 16; x < 24; ++x) ASSERT_EQ(PixelAt(x, y), 0) << x << "," << y;
}

TEST_F(ConsoleTest, GraphicsModeWrapsAt40ColumnsAndScrollsThePictureUpEightRows) {
  SetGlyph('#', {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  pc::vga::SetMode(pc::vga::GraphicsMode);
  pc::vga::SetTextAttribute(5);
  pc::Byte(pc::VgaSegment, 8 * 320 + 100) = 77;   // row 8 moves to row 0
  pc::Byte(pc::VgaSegment, 64000 + 10) = 66;      // past the shown rows: not moved
  // The last cell covers y 192 to 199. Filling it wraps and scrolls at once, so the glyph is found
  // at y 184 to 191.
  pc::vga::SetCursor({39, 24});
  pc::console::WriteChar('#');
  EXPECT_EQ(pc::vga::GetCursor().col, 0);
  EXPECT_EQ(pc::vga::GetCursor().row, 24);
  EXPECT_EQ(PixelAt(100, 0), 77);
  EXPECT_EQ(PixelAt(319, 184), 5);  // the glyph, moved up a cell row
  EXPECT_EQ(PixelAt(319, 199), 0);  // the new bottom row is black
  EXPECT_EQ(pc::Byte(pc::VgaSegment, 64010), 66);
}

TEST_F(ConsoleTest, ACursorSetOffTheScreenStillWritesOnIt) {
  pc::vga::SetCursor({200, 90});
  pc::console::Write("q");
  // Both coordinates were out of range, yet the character lands in column 0 of the bottom row,
  // inside the 80 by 25 cells.
  EXPECT_EQ(CharAt(0, 24), 'q');
}

}  // namespace
