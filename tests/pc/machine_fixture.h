// Every pc test starts from a machine just switched on, with the console's mirror on
// standard output off unless the test looks at it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>

#include "host/host.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/font.h"
#include "pc/memory.h"
#include "pc/reset.h"

class MachineTest : public testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    pc::console::SetEchoToStdout(false);
  }
  void TearDown() override { host::Install(nullptr); }

  // A glyph of our own in the ROM font, so tests do not depend on the drawn shapes.
  static void SetGlyph(uint8_t code, const std::array<uint8_t, 8>& rows) {
    for (int r = 0; r < 8; ++r)
      pc::Byte(pc::FontSegment, uint16_t(pc::FontOffset + code * 8 + r)) = rows[size_t(r)];
  }
};

// A host that records what it is asked and runs a step of the test's at each wait.
class ScriptedHost final : public host::Host {
 public:
  std::function<void()> on_wait;  // at WaitForInput: type a key, raise a break, ...
  int presents = 0;
  int polls = 0;
  int waits = 0;
  std::deque<uint64_t> sleeps;

  void Present() override { ++presents; }
  void PollInput() override { ++polls; }
  void SleepUntil(uint64_t clock_ms) override {
    sleeps.push_back(clock_ms);
    pc::clock::AdvanceTo(clock_ms);
  }
  void WaitForInput() override {
    ++waits;
    if (on_wait) on_wait();
  }
};
