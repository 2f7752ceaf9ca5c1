#include "host/pacer/frame_pacer.h"

#include <gtest/gtest.h>

namespace host::pacer {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

const Clock::time_point start = Clock::time_point() + 1000s;

TEST(FramePacerTest, DeadlinesFollowTheGameClockWithoutDrift) {
  FramePacer pacer;
  pacer.Align(start, 0);
  // Each frame ends a little late, as real sleeps do; the deadlines stay on the grid.
  uint64_t clock_ms = 0;
  for (int frame = 0; frame < 2000; ++frame) {
    clock_ms += 25;
    const Clock::time_point deadline = pacer.Deadline(clock_ms);
    EXPECT_EQ(deadline, start + std::chrono::milliseconds(clock_ms));
    pacer.DeadlineMet(deadline + 300us, clock_ms);
  }
  EXPECT_EQ(pacer.Deadline(50'000), start + 50s);
}

TEST(FramePacerTest, ALateFrameIsMadeUpButAStallIsForgotten) {
  FramePacer pacer;
  pacer.Align(start, 0);
  pacer.DeadlineMet(start + 25ms + 100ms, 25);  // late, within the limit: next frame is short
  EXPECT_EQ(pacer.Deadline(50), start + 50ms);
  pacer.DeadlineMet(start + 50ms + 2s, 50);  // the window was dragged for two seconds
  EXPECT_EQ(pacer.Deadline(75), start + 50ms + 2s + 25ms);
}

TEST(FramePacerTest, LostFocusStopsTheGameClock) {
  FramePacer pacer;
  pacer.Align(start, 100);
  EXPECT_EQ(pacer.ClockAt(start + 40ms, 100), 140u);
  pacer.Pause(start + 50ms);
  EXPECT_TRUE(pacer.Paused());
  EXPECT_EQ(pacer.ClockAt(start + 10s, 100), 150u);  // stands still while away
  pacer.Pause(start + 5s);                           // a second loss changes nothing
  pacer.Resume(start + 10s + 50ms);
  EXPECT_FALSE(pacer.Paused());
  // The frame due at 125 ms of game time comes 10 s later, as the pause lasted.
  EXPECT_EQ(pacer.Deadline(125), start + 25ms + 10s);
  EXPECT_EQ(pacer.ClockAt(start + 10s + 80ms, 100), 180u);
}

TEST(FramePacerTest, TheClockNeverGoesBack) {
  FramePacer pacer;
  pacer.Align(start, 500);
  EXPECT_EQ(pacer.ClockAt(start - 1s, 500), 500u);
  EXPECT_EQ(pacer.ClockAt(start, 700), 700u);
}

}  // namespace
}  // namespace host::pacer
