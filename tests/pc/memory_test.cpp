#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "pc/memory.h"

namespace {

using MemoryTest = MachineTest;

TEST_F(MemoryTest, OffsetsWrapInsideTheirSegmentAndAddressesPastOneMebibyteWrapToZero) {
  uint16_t offset = 0xFFFF;
  pc::Byte(0xA000, offset) = 1;
  ++offset;
  pc::Byte(0xA000, offset) = 2;
  EXPECT_EQ(pc::memory[0xAFFFF], 1);
  EXPECT_EQ(pc::memory[0xA0000], 2);

  EXPECT_EQ(pc::Linear(0xFFFF, 0x0010), 0u);
  EXPECT_EQ(pc::Linear(0xFFFF, 0xFFFF), 0xFFEFu);
  EXPECT_EQ(pc::Linear(0xB800, 2), 0xB8002u);
  EXPECT_EQ((pc::FarPtr{0x1234, 0x0005}.Host()), &pc::memory[0x12345]);
}

TEST_F(MemoryTest, ResetZeroesMemoryAndLaysTheFontAgain) {
  pc::memory[0x50000] = 0x77;
  pc::Byte(pc::FontSegment, pc::FontOffset) = 0x77;
  pc::ResetMemory();
  EXPECT_EQ(pc::memory[0x50000], 0);
  for (size_t i = 0; i < pc::Font8x8.size(); ++i)
    ASSERT_EQ(pc::memory[pc::Linear(pc::FontSegment, pc::FontOffset) + i], pc::Font8x8[i]) << i;
}

TEST_F(MemoryTest, ReservationsAreDistinctInTheDataSegmentAndSurviveReset) {
  // Each reservation once, as a call site of the program makes it: nothing gives them back,
  // so reserving on every run would fill the segment when the tests are repeated.
  static const pc::FarPtr a = pc::ReserveProgramData(3);
  static const pc::FarPtr b = pc::ReserveProgramData(768);
  EXPECT_EQ(a.segment, pc::ProgramDataSegment);
  EXPECT_EQ(b.segment, pc::ProgramDataSegment);
  EXPECT_GE(b.offset, a.offset + 3);
  pc::ResetMachine();
  static const pc::FarPtr c = pc::ReserveProgramData(1);
  EXPECT_GE(c.offset, b.offset + 768);
}

}  // namespace
