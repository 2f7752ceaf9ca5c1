/*
 * Checks the emulated clock, which moves only when told to: a delay presents once and sleeps once
 * through the installed host, and the time of day is derived from the clock.
 */
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "pc/clock.h"

namespace {

using ClockTest = MachineTest;

TEST_F(ClockTest, DelayPresentsSleepsToTheDeadlineAndStandsThere) {
  ScriptedHost host;
  host::Install(&host);
  pc::clock::AdvanceTo(1000);
  pc::clock::Delay(65535);
  EXPECT_EQ(host.presents, 1);
  ASSERT_EQ(host.sleeps.size(), 1u);
  // The host is handed the absolute deadline, 1000 + 65535, not the length of the delay.
  EXPECT_EQ(host.sleeps[0], 66535u);
  EXPECT_EQ(pc::clock::NowMs(), 66535u);
  pc::clock::Delay(0);
  EXPECT_EQ(pc::clock::NowMs(), 66535u);
}

TEST_F(ClockTest, NeverRunsBackwards) {
  pc::clock::AdvanceTo(50);
  pc::clock::AdvanceTo(20);
  EXPECT_EQ(pc::clock::NowMs(), 50u);
}

TEST_F(ClockTest, TimeOfDayIsTheStartPlusTheClockRoundMidnight) {
  pc::clock::SetStartTimeOfDayMs(pc::clock::MsPerDay - 100);
  EXPECT_EQ(pc::clock::TimeOfDayMs(), pc::clock::MsPerDay - 100);
  pc::clock::AdvanceTo(250);
  EXPECT_EQ(pc::clock::TimeOfDayMs(), 150u);
  pc::ResetMachine();
  EXPECT_EQ(pc::clock::NowMs(), 0u);
  EXPECT_EQ(pc::clock::TimeOfDayMs(), 0u);
}

}  // namespace
