/*
 * Checks the keyboard buffer, a ring of keys kept in the emulated BIOS data area, together with
 * the paths that fill and drain it. Keys enter by Push or by typing at the host, which also
 * reports them to a listener with the clock's time, and leave by Pop. Break is a separate flag,
 * and either one ends a wait.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/host.h"
#include "machine_fixture.h"
#include "pc/clock.h"
#include "pc/keyboard.h"

namespace {

using KeyboardTest = MachineTest;
using pc::keyboard::Key;

// Joins two bytes, low byte first, as the BIOS area stores its words.
uint16_t BiosWord(uint16_t offset) {
  return uint16_t(pc::Byte(pc::BiosDataSegment, offset) | (pc::Byte(pc::BiosDataSegment, uint16_t(offset + 1)) << 8));
}

// The ring has 16 slots but holds 15 keys: equal head and tail mean empty, so one slot must stay
// unused to tell full from empty.
TEST_F(KeyboardTest, HoldsFifteenKeysInOrderAndLosesTheSixteenth) {
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(pc::keyboard::Push(Key{uint8_t('a' + i), uint8_t(i)})) << i;
  EXPECT_TRUE(pc::keyboard::Full());
  EXPECT_FALSE(pc::keyboard::Push(Key{'z', 44}));
  EXPECT_EQ(pc::keyboard::Count(), 15);

  for (int i = 0; i < 15; ++i) {
    const auto peeked = pc::keyboard::Peek();
    const auto key = pc::keyboard::Pop();
    ASSERT_TRUE(key);
    EXPECT_EQ(peeked->character, key->character);
    EXPECT_EQ(key->character, 'a' + i);
    EXPECT_EQ(key->scan, i);
  }
  EXPECT_TRUE(pc::keyboard::Empty());
  EXPECT_FALSE(pc::keyboard::Pop());
}

TEST_F(KeyboardTest, LivesInTheBiosDataAreaAndWrapsRoundItsSlots) {
  // The words at 0x1A and 0x1C are the head and tail. Both start at the first slot, 0x1E.
  EXPECT_EQ(BiosWord(0x1A), 0x1E);
  EXPECT_EQ(BiosWord(0x1C), 0x1E);
  // Go round the 16 slots twice, one key at a time.
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(pc::keyboard::Push(Key{uint8_t(i), 0x48}));
    if (i == 0) {
      EXPECT_EQ(BiosWord(0x1E), 0x4800);  // character low, scan high
    }
    ASSERT_EQ(pc::keyboard::Pop()->character, i);
  }
  EXPECT_EQ(BiosWord(0x1A), BiosWord(0x1C));
  // After 40 keys the ring has gone round twice and 8 slots further, at two bytes each: 0x1E + 16
  // = 0x2E.
  EXPECT_EQ(BiosWord(0x1A), 0x1E + (40 % 16) * 2);
}

TEST_F(KeyboardTest, TheDoorsListenerSeesKeysThatEnterWithTheClockAndBreaks) {
  std::vector<std::pair<uint8_t, uint64_t>> seen;
  std::vector<uint64_t> breaks;
  host::SetInputListener({[&](Key key, uint64_t ms) { seen.emplace_back(key.character, ms); },
                          [&](uint64_t ms) { breaks.push_back(ms); }});
  pc::clock::AdvanceTo(120);
  host::TypeKey(Key{'1', 2});
  for (int i = 0; i < 20; ++i) host::TypeKey(Key{'x', 45});  // 14 fit, the rest are lost
  host::TypeBreak();
  // The '1' and fourteen of the 'x' keys fit; the listener does not hear of the six that were
  // lost.
  ASSERT_EQ(seen.size(), 15u);
  EXPECT_EQ(seen[0], (std::pair<uint8_t, uint64_t>{'1', 120}));
  EXPECT_EQ(breaks, std::vector<uint64_t>{120});
}

TEST_F(KeyboardTest, BreakIsAFlagTakenOnce) {
  EXPECT_FALSE(pc::keyboard::BreakPending());
  pc::keyboard::RaiseBreak();
  // The break takes no slot, so it can be raised even when the buffer is full.
  EXPECT_TRUE(pc::keyboard::Empty());
  EXPECT_TRUE(pc::keyboard::BreakPending());
  EXPECT_TRUE(pc::keyboard::TakeBreak());
  EXPECT_FALSE(pc::keyboard::TakeBreak());
}

TEST_F(KeyboardTest, ScanCodesOfAUsKeyboard) {
  // A shifted character shares the code of its key, such as '1' and '!'. Control code 3 maps to
  // the C key, and characters without a key give 0.
  const std::pair<uint8_t, uint8_t> cases[] = {
      {'1', 2},   {'!', 2},   {'0', 11},  {'-', 12}, {'=', 13}, {'q', 16},  {'Q', 16}, {'p', 25},
      {'a', 30},  {'L', 38},  {';', 39},  {'"', 40}, {'`', 41}, {'\\', 43}, {'z', 44}, {'M', 50},
      {'/', 53},  {'?', 53},  {13, 28},   {27, 1},   {8, 14},   {9, 15},    {' ', 57}, {3, 46},
      {0x84, 0},  {0, 0},
  };
  for (const auto& [character, scan] : cases) EXPECT_EQ(pc::keyboard::ScanCodeOf(character), scan) << int(character);
}

TEST_F(KeyboardTest, WaitPresentsAndWaitsThroughTheHostUntilAKeyOrABreak) {
  ScriptedHost host;
  host.end_when_out_of_keys = false;
  host::Install(&host);
  host.on_wait = [&] {
    // The key arrives during the second wait, so the loop must look at the buffer again after each
    // one, presenting once per wait.
    if (host.waits == 2) pc::keyboard::Push(Key{'k', 37});
  };
  pc::keyboard::WaitUntilKeyOrBreak();
  EXPECT_EQ(host.waits, 2);
  EXPECT_EQ(host.presents, 2);

  // A key already there: no wait at all.
  pc::keyboard::WaitUntilKeyOrBreak();
  EXPECT_EQ(host.waits, 2);

  pc::keyboard::Pop();
  host.on_wait = [] { pc::keyboard::RaiseBreak(); };
  pc::keyboard::WaitUntilKeyOrBreak();
  EXPECT_EQ(host.waits, 3);
  EXPECT_TRUE(pc::keyboard::BreakPending());

  pc::keyboard::Poll();
  EXPECT_EQ(host.polls, 1);
}

}  // namespace
