/*
 * Runs the console routines against the emulated screen and keyboard. A test queues its keys first
 * and then calls a reading routine, because the scripted host hands the keys over while that
 * routine waits. Results are read back from text memory, the VGA cursor or, in graphics mode,
 * single pixels. A word that is no number ends the process, so those calls run inside ExitCode.
 */
#include "pc/font.h"
#include "runtime_fixture.h"

namespace runtime_test {
namespace {

class Console : public RuntimeTest {};

TEST_F(Console, StartTakesTheColoursAtTheCursorWithoutBlink) {
  // Offset 1 is the attribute byte of the first cell. Start-up drops its top bit, the blink, so
  // 0x9E becomes 0x1E.
  pc::Byte(pc::TextSegment, 1) = 0x9E;  // blinking yellow on blue at the top left
  runtime::StartConsole();
  EXPECT_EQ(pc::vga::Mode(), pc::vga::TextMode);
  EXPECT_EQ(pc::vga::TextAttribute(), 0x1E);

  pc::vga::SetMode(pc::vga::GraphicsMode);
  runtime::StartConsole();
  EXPECT_EQ(pc::vga::Mode(), pc::vga::TextMode);
}

TEST_F(Console, WritesAtTheCursorInTheTextColour) {
  runtime::StartConsole();
  runtime::ClearTextScreen();
  runtime::WriteConsoleLine("PROSESSORI?");
  runtime::SetTextColour(4);
  runtime::WriteConsoleText("4) M\x84\x84rit\x84");
  // MoveCursor takes column, then row, both counted from 1, so (10, 5) is column 9 of row 4 in the
  // helpers, which count from 0.
  runtime::MoveCursor(10, 5);
  runtime::WriteConsoleText("x");
  EXPECT_EQ(TextRow(0), "PROSESSORI?");
  EXPECT_EQ(TextRow(1), "4) M\x84\x84rit\x84");
  EXPECT_EQ(TextRow(4), "         x");
  // The first line was written before the colour changed and keeps its old attribute.
  EXPECT_EQ(AttributeAt(0, 0), 0x07);
  EXPECT_EQ(AttributeAt(0, 1), 0x04);
  EXPECT_EQ(AttributeAt(9, 4), 0x04);
}

TEST_F(Console, TextColourKeepsTheBackground) {
  pc::vga::SetTextAttribute(0x17);
  runtime::SetTextColour(14);
  EXPECT_EQ(pc::vga::TextAttribute(), 0x1E);
  runtime::SetTextColour(0x25);  // only the foreground's four bits count
  // The low half of 0x25 is 5 and the background stays 1. The 2 in the high half must not reach
  // it.
  EXPECT_EQ(pc::vga::TextAttribute(), 0x15);
}

TEST_F(Console, CursorPlacesOffTheScreenAreIgnored) {
  runtime::MoveCursor(80, 25);
  EXPECT_EQ(pc::vga::GetCursor().col, 79);
  EXPECT_EQ(pc::vga::GetCursor().row, 24);
  // Each pair is one step outside a single limit. The cursor must stay put and not be clamped:
  // clamping (81, 1) would move it to row 0.
  for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {81, 1}, {1, 26}}) {
    runtime::MoveCursor(uint8_t(x), uint8_t(y));
    EXPECT_EQ(pc::vga::GetCursor().col, 79) << x << "," << y;
    EXPECT_EQ(pc::vga::GetCursor().row, 24) << x << "," << y;
  }
  // Mode 13h has 40 columns, so 40 is the last valid one and 41 is ignored.
  pc::vga::SetMode(pc::vga::GraphicsMode);
  runtime::MoveCursor(40, 25);
  EXPECT_EQ(pc::vga::GetCursor().col, 39);
  runtime::MoveCursor(41, 25);
  EXPECT_EQ(pc::vga::GetCursor().col, 39);
}

TEST_F(Console, ReadLineEditsAndEchoes) {
  runtime::WriteConsoleText("> ");
  Type("abc");
  Type(Backspace);
  Type(Extended(ScanLeft));  // extended keys neither move nor type
  Type("d");
  Type(Enter);
  EXPECT_EQ(runtime::ReadConsoleLine(15), "abd");
  EXPECT_EQ(TextRow(0), "> abd");
  EXPECT_EQ(pc::vga::GetCursor().row, 1);
  EXPECT_EQ(pc::vga::GetCursor().col, 0);
}

TEST_F(Console, EscapeDeletesTheWholeLineOnScreenToo) {
  runtime::WriteConsoleText("> ");
  Type("wrong");
  Type(Escape);
  Type(Backspace);  // nothing left to delete: the prompt stays
  Type("ok");
  Type(Enter);
  EXPECT_EQ(runtime::ReadConsoleLine(15), "ok");
  EXPECT_EQ(TextRow(0), "> ok");
}

TEST_F(Console, ReadLineKeepsItsCapacityAndAtMost126Characters) {
  Type(std::string(20, 'n'));
  Type(Enter);
  EXPECT_EQ(runtime::ReadConsoleLine(15), std::string(15, 'n'));

  Type(std::string(130, 'x'));
  Type(Backspace);
  Type("y");
  Type(Enter);
  std::string line = runtime::ReadConsoleLine(255);
  // Characters past the 126th are dropped as they are typed, so Backspace removes the 126th x and
  // y takes its place.
  EXPECT_EQ(line, std::string(125, 'x') + "y");
}

TEST_F(Console, BackspaceErasesAcrossTheLineWrap) {
  // Column 79 is the last but one: a and b fill the row and c wraps to the next. The second
  // Backspace must therefore step back up a row.
  runtime::MoveCursor(79, 1);
  Type("abc");
  Type(Backspace);
  Type(Backspace);
  Type(Enter);
  EXPECT_EQ(runtime::ReadConsoleLine(15), "a");
  EXPECT_EQ(TextRow(0), std::string(78, ' ') + "a");
  EXPECT_EQ(TextRow(1), "");
}

TEST_F(Console, ReadLineEchoesIntoThePictureInMode13h) {
  pc::vga::SetMode(pc::vga::GraphicsMode);
  runtime::SetTextColour(4);
  runtime::MoveCursor(11, 6);  // the cell at pixel (80, 40)
  Type("AB");
  Type(Backspace);
  Type(Enter);
  EXPECT_EQ(runtime::ReadConsoleLine(15), "A");

  auto pixel = [](int x, int y) { return pc::Byte(pc::VgaSegment, uint16_t(y * 320 + x)); };
  int lit = 0;
  for (int y = 40; y < 48; ++y) {
    for (int x = 80; x < 88; ++x) {
      // A glyph is eight bytes, one for each pixel row, with the leftmost pixel in bit 7.
      bool on = (pc::Font8x8[size_t('A') * 8 + size_t(y - 40)] >> (7 - (x - 80))) & 1;
      EXPECT_EQ(pixel(x, y), on ? 4 : 0) << x << "," << y;
      lit += on;
    }
  }
  // A blank glyph would match an untouched screen, so the comparison above proves nothing unless
  // some pixel is lit.
  EXPECT_GT(lit, 0) << "the font has no glyph for A";
  for (int y = 40; y < 48; ++y) {
    for (int x = 88; x < 96; ++x) EXPECT_EQ(pixel(x, y), 0) << "B not erased at " << x << "," << y;
  }
}

struct IntegerCase {
  std::string_view typed;
  int16_t value;
};

TEST_F(Console, ReadIntegerTakesOneWordInSixteenBits) {
  // Larger numbers wrap to a signed 16-bit word: 70000 - 65536 is 4464, and 40000 - 65536 is
  // -25536. Only the first word of a line counts.
  const IntegerCase cases[] = {
      {"50", 50},       {"  42", 42},     {"+5", 5},       {"-7", -7},    {"$1F", 31},
      {"65536", 0},     {"70000", 4464},  {"40000", -25536}, {"12 34", 12}, {"9 junk", 9},
      {"\r\r  \r8", 8},  // empty and blank lines are no answer
  };
  for (const IntegerCase& c : cases) {
    Type(c.typed);
    Type(Enter);
    EXPECT_EQ(runtime::ReadConsoleInteger(), c.value) << c.typed;
  }
}

TEST_F(Console, AnEmptyLineMovesOnAndKeepsWaiting) {
  runtime::WriteConsoleText("Anna numero: ");
  Type(Enter);
  Type("3");
  Type(Enter);
  EXPECT_EQ(runtime::ReadConsoleInteger(), 3);
  EXPECT_EQ(TextRow(0), "Anna numero:");
  EXPECT_EQ(TextRow(1), "3");
}

TEST_F(Console, ABadWordStopsWith106AndTheReport) {
  for (std::string_view word : {"abc", "+", "12x", "$"}) {
    StartCaseAfresh();
    Type(word);
    // The valid 5 shows that a bad word is not skipped in favour of the next one.
    Type(" 5");
    Type(Enter);
    EXPECT_EQ(ExitCode([] { runtime::ReadConsoleInteger(); }), 106) << word;
    EXPECT_NE(Screen().find("ZadOdodAravid 106 at 0001:0101."), std::string::npos) << Screen();
  }
}

TEST_F(Console, AWordEndsAfter32Characters) {
  // The 33rd character starts what is dropped with the rest of the line.
  Type(std::string(31, '0') + "7" + "9x");
  Type(Enter);
  // The 31 zeros and the 7 fill the 32 characters. Had the rest been read as well, the word would
  // end in 79x and stop with 106.
  EXPECT_EQ(runtime::ReadConsoleInteger(), 7);
}

}  // namespace
}  // namespace runtime_test
