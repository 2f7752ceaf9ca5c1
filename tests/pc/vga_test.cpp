/*
 * Checks the display through three ways in: direct pc::vga calls, the DAC ports and BIOS interrupt
 * 0x10. They act on the same mode, cursor, palette and display memory, so a test often sets
 * something one way and reads it back another. The palette is a flat array of 768 bytes, red,
 * green and blue for each of 256 entries, with components from 0 to 63. Tests put in values that
 * differ from the expected ones first, so that a call that did nothing would be noticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "machine_fixture.h"
#include "pc/bios.h"
#include "pc/vga.h"

namespace {

using VgaTest = MachineTest;

// Entry 255, the last, is bytes 765 to 767. Widening to int makes a failed comparison print
// numbers instead of characters.
std::array<int, 3> Entry(const std::array<uint8_t, 768>& dac, int index) {
  return {dac[size_t(index) * 3], dac[size_t(index) * 3 + 1], dac[size_t(index) * 3 + 2]};
}

TEST_F(VgaTest, GraphicsModeClearsTheWholeWindowLoadsTheDefaultDacAndHomesTheCursor) {
  // The window is 65536 bytes while 320 x 200 pixels use only 64000, so the fill also dirties the
  // 1536 bytes that are not displayed.
  std::fill_n(&pc::memory[pc::Linear(pc::VgaSegment, 0)], 0x10000, uint8_t{0x5A});
  pc::Byte(0xB000, 0xFFFF) = 9;  // just below the window
  pc::Byte(0xB800, 0) = 9;       // just past it
  pc::vga::Dac().fill(1);
  pc::vga::SetCursor({5, 6});

  pc::vga::SetMode(pc::vga::GraphicsMode);

  EXPECT_EQ(pc::vga::Mode(), pc::vga::GraphicsMode);
  EXPECT_TRUE(std::all_of(&pc::memory[0xA0000], &pc::memory[0xB0000], [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(pc::Byte(0xB000, 0xFFFF), 9);
  EXPECT_EQ(pc::Byte(0xB800, 0), 9);
  EXPECT_EQ(pc::vga::Dac(), pc::vga::DefaultDac(pc::vga::GraphicsMode));
  EXPECT_EQ(pc::vga::GetCursor().col, 0);
  EXPECT_EQ(pc::vga::GetCursor().row, 0);
}

TEST_F(VgaTest, TextModeBlanksTheScreenInAttributeSeven) {
  pc::vga::SetMode(pc::vga::GraphicsMode);
  // Offsets 100 and 101 are the character and attribute of cell 50, in the top row.
  pc::Byte(pc::TextSegment, 100) = 'x';
  pc::Byte(pc::TextSegment, 101) = 0x1F;
  pc::vga::SetMode(pc::vga::TextMode);
  for (uint16_t cell = 0; cell < 80 * 25; ++cell) {
    ASSERT_EQ(pc::Byte(pc::TextSegment, uint16_t(cell * 2)), ' ');
    ASSERT_EQ(pc::Byte(pc::TextSegment, uint16_t(cell * 2 + 1)), 7);
  }
}

TEST_F(VgaTest, DefaultGraphicsPaletteHasTheStandardLayout) {
  const auto& dac = pc::vga::DefaultDac(pc::vga::GraphicsMode);
  EXPECT_EQ(Entry(dac, 1), (std::array<int, 3>{0, 0, 42}));
  // Plain dark yellow would be 42, 42, 0; halving its green gives brown.
  EXPECT_EQ(Entry(dac, 6), (std::array<int, 3>{42, 21, 0}));  // brown
  EXPECT_EQ(Entry(dac, 7), (std::array<int, 3>{42, 42, 42}));
  EXPECT_EQ(Entry(dac, 8), (std::array<int, 3>{21, 21, 21}));
  // Entries 8 to 15 add 21 to each component of a basic colour, so a component is 21 or 63 here.
  EXPECT_EQ(Entry(dac, 14), (std::array<int, 3>{63, 63, 21}));
  EXPECT_EQ(Entry(dac, 16), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(Entry(dac, 24), (std::array<int, 3>{28, 28, 28}));
  EXPECT_EQ(Entry(dac, 31), (std::array<int, 3>{63, 63, 63}));
  // The first hue block walks blue, magenta, red, yellow, green, cyan.
  EXPECT_EQ(Entry(dac, 32), (std::array<int, 3>{0, 0, 63}));
  // Neighbouring corners of the hue circle are four entries apart, so 33 and 34 raise red towards
  // the magenta at 36.
  EXPECT_EQ(Entry(dac, 33), (std::array<int, 3>{16, 0, 63}));
  EXPECT_EQ(Entry(dac, 34), (std::array<int, 3>{31, 0, 63}));
  EXPECT_EQ(Entry(dac, 36), (std::array<int, 3>{63, 0, 63}));
  EXPECT_EQ(Entry(dac, 40), (std::array<int, 3>{63, 0, 0}));
  EXPECT_EQ(Entry(dac, 44), (std::array<int, 3>{63, 63, 0}));
  EXPECT_EQ(Entry(dac, 48), (std::array<int, 3>{0, 63, 0}));
  EXPECT_EQ(Entry(dac, 52), (std::array<int, 3>{0, 63, 63}));
  EXPECT_EQ(Entry(dac, 55), (std::array<int, 3>{0, 16, 63}));
  // Paler and darker blocks.
  EXPECT_EQ(Entry(dac, 56), (std::array<int, 3>{31, 31, 63}));
  // Hue blocks are 24 entries long, so 81 is 32 + 2 * 24 + 1: the second hue of the third, palest
  // block. The darker groups start three and six blocks after 32, at 104 and 176.
  EXPECT_EQ(Entry(dac, 81), (std::array<int, 3>{49, 45, 63}));
  EXPECT_EQ(Entry(dac, 104), (std::array<int, 3>{0, 0, 28}));
  EXPECT_EQ(Entry(dac, 176), (std::array<int, 3>{0, 0, 16}));
  EXPECT_EQ(Entry(dac, 247), (std::array<int, 3>{11, 12, 16}));
  // Nine blocks of 24 end at 32 + 216 = 248, and the entries left over are black.
  for (int i = 248; i < 256; ++i) EXPECT_EQ(Entry(dac, i), (std::array<int, 3>{0, 0, 0})) << i;
  EXPECT_TRUE(std::all_of(dac.begin(), dac.end(), [](uint8_t v) { return v <= 63; }));
}

TEST_F(VgaTest, DefaultTextPaletteHoldsTheSixtyFourEgaColours) {
  const auto& dac = pc::vga::DefaultDac(pc::vga::TextMode);
  EXPECT_EQ(Entry(dac, 1), (std::array<int, 3>{0, 0, 42}));
  // The index is a set of bits: 0 to 2 add 42 to blue, green and red, and 3 to 5 add 21 to the
  // same. 20 is 4 + 16, so red gets 42 and green 21.
  EXPECT_EQ(Entry(dac, 20), (std::array<int, 3>{42, 21, 0}));  // where text colour 6 points
  EXPECT_EQ(Entry(dac, 56), (std::array<int, 3>{21, 21, 21}));
  EXPECT_EQ(Entry(dac, 63), (std::array<int, 3>{63, 63, 63}));
  // Graphics mode loads a different palette, so returning to text mode has to put this one back.
  pc::vga::SetMode(pc::vga::GraphicsMode);
  pc::vga::SetMode(pc::vga::TextMode);
  EXPECT_EQ(pc::vga::Dac(), dac);
}

TEST_F(VgaTest, DacPortsStepThroughComponentsAndEntries) {
  // Port 0x3C8 picks the entry to write; three writes to 0x3C9 fill it and move on to the next.
  pc::vga::OutByte(0x3C8, 255);
  for (uint8_t v : std::to_array<uint8_t>({1, 2, 3, 4, 5, 0xFF})) pc::vga::OutByte(0x3C9, v);
  // A reference to the live palette, so the checks at the end see the later port writes.
  const auto& dac = pc::vga::Dac();
  EXPECT_EQ(Entry(dac, 255), (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(Entry(dac, 0), (std::array<int, 3>{4, 5, 63}));  // wrapped; top bits dropped

  // Port 0x3C7 picks the entry to read, and reads of 0x3C9 step and wrap just as writes do.
  pc::vga::OutByte(0x3C7, 255);
  std::array<int, 6> read{};
  for (int& v : read) v = pc::vga::InByte(0x3C9);
  EXPECT_EQ(read, (std::array<int, 6>{1, 2, 3, 4, 5, 63}));

  // A new index starts again at red.
  pc::vga::OutByte(0x3C8, 10);
  pc::vga::OutByte(0x3C9, 7);
  // Entry 10 has only its red so far. Without a restart at red, the 8 would land in green, at
  // dac[61] instead of dac[60].
  pc::vga::OutByte(0x3C8, 20);
  pc::vga::OutByte(0x3C9, 8);
  EXPECT_EQ(dac[30], 7);
  EXPECT_EQ(dac[60], 8);
}

TEST_F(VgaTest, RetraceBitComesAndGoes) {
  int reads = 0;
  while ((pc::vga::InByte(0x3DA) & 0x08) == 0 && reads < 10) ++reads;
  // The limit of ten turns a bit that never changes into a failure instead of an endless loop.
  EXPECT_LT(reads, 10);
  reads = 0;
  while ((pc::vga::InByte(0x3DA) & 0x08) != 0 && reads < 10) ++reads;
  EXPECT_LT(reads, 10);
}

TEST_F(VgaTest, BiosSetsModesCursorAndDacBlock) {
  pc::Registers r;
  r.ax = 0x0013;
  pc::Interrupt(0x10, r);
  EXPECT_EQ(pc::vga::Mode(), 0x13);

  // Bit 7 keeps display memory.
  pc::Byte(pc::VgaSegment, 5) = 9;
  // 0x93 is mode 0x13 with bit 7 set.
  r.ax = 0x0093;
  pc::Interrupt(0x10, r);
  EXPECT_EQ(pc::Byte(pc::VgaSegment, 5), 9);

  r = {};
  r.ax = 0x0200;
  r.dx = 0x0C22;  // row 12, column 34
  pc::Interrupt(0x10, r);
  // Cleared so that the position in DX can only come from the interrupt's answer.
  r = {};
  r.ax = 0x0300;
  pc::Interrupt(0x10, r);
  EXPECT_EQ(r.dx, 0x0C22);
  EXPECT_EQ(pc::vga::GetCursor().col, 34);

  // Two entries from ES:DX, starting at entry 255: the index wraps to 0.
  const pc::FarPtr block{0x3000, 0xFFFE};
  const uint8_t values[6] = {10, 20, 30, 40, 50, 60};
  // The offset wraps as well: 10 and 20 go to 0xFFFE and 0xFFFF, and 30 goes to offset 0 of the
  // same segment.
  for (int i = 0; i < 6; ++i) pc::Byte(block.segment, uint16_t(block.offset + i)) = values[i];
  r = {};
  r.ax = 0x1012;
  r.bx = 255;
  r.cx = 2;
  r.es = block.segment;
  r.dx = block.offset;
  pc::Interrupt(0x10, r);
  EXPECT_EQ(Entry(pc::vga::Dac(), 255), (std::array<int, 3>{10, 20, 30}));
  EXPECT_EQ(Entry(pc::vga::Dac(), 0), (std::array<int, 3>{40, 50, 60}));
  EXPECT_EQ(r.ax, 0x1012);  // registers come back as they went in
}

TEST_F(VgaTest, BiosGivesTheFontAddress) {
  pc::Registers r;
  r.ax = 0x1130;
  r.bx = 0x0100;
  pc::Interrupt(0x10, r);
  EXPECT_EQ(r.es, pc::FontSegment);
  EXPECT_EQ(r.bp, pc::FontOffset);
  EXPECT_EQ(r.cx, 8);
  // DL holds the number of the last text row, so 25 rows give 24.
  EXPECT_EQ(r.dx & 0xFF, 24);

  pc::Registers other;
  // A function number this interrupt does not handle must leave the registers alone.
  other.ax = 0x4C00;
  other.bx = 0x1234;
  pc::Registers before = other;
  pc::Interrupt(0x10, other);
  EXPECT_EQ(other.ax, before.ax);
  EXPECT_EQ(other.bx, before.bx);
  EXPECT_EQ(other.es, before.es);
}

}  // namespace
