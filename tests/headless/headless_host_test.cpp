/*
 * Plays the game's part against the headless host: it delays, polls and waits for keys while the
 * host types a script, and checks which keys enter and at what clock time. The listener set in
 * SetUp records each key and break as it enters the machine. A ScopedHeadlessHost serves the calls
 * made during its scope. The process ends by throwing pc::ProcessEnd, which Run catches, so a body
 * may loop forever and still finish.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "host/host.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "pc/reset.h"
#include "support/fresh_machine.h"

namespace {

using host::headless::HeadlessOptions;
using host::headless::ScopedHeadlessHost;

// The time is when the key entered the buffer, which is later than its time in the script if the
// buffer was full.
struct Entered {
  uint8_t character;
  uint64_t clock_ms;
};

class HeadlessHostTest : public FreshMachine {
 protected:
  void SetUp() override {
    // The base class sets the machine up before the listener is registered; SameScriptSameStamps
    // keeps the same order after its reset.
    FreshMachine::SetUp();
    host::SetInputListener({[this](pc::keyboard::Key key, uint64_t clock_ms) {
                              entered.push_back({key.character, clock_ms});
                            },
                            [this](uint64_t clock_ms) { breaks.push_back(clock_ms); }});
  }

  // Runs the game's side and returns how the process ended (nullopt: it did not end).
  template <typename Body>
  static std::optional<pc::ProcessEnd> Run(Body body) {
    // Only ProcessEnd is caught; another exception goes on to the test and fails it.
    try {
      body();
    } catch (pc::ProcessEnd& end) {
      return end;
    }
    return std::nullopt;
  }

  std::vector<Entered> entered;
  std::vector<uint64_t> breaks;
};

TEST_F(HeadlessHostTest, KeysWaitForRoomAndNoneIsLost) {
  std::string script;
  // Gives "a b c ...", twenty keys with no wait between them, so all are due at 0 ms.
  for (int i = 0; i < 20; ++i) script += "abcdefghijklmnopqrst"[i] + std::string(" ");
  ScopedHeadlessHost keys(script);

  // A game that only delays and polls: the buffer fills to 15, the rest keep waiting.
  for (int frame = 0; frame < 100; ++frame) {
    pc::keyboard::Poll();
    pc::clock::Delay(10);
  }
  EXPECT_EQ(pc::keyboard::Count(), pc::keyboard::Capacity);
  EXPECT_EQ(keys.host().RemainingEvents(), 5u);
  ASSERT_EQ(entered.size(), 15u);
  EXPECT_EQ(entered.back().clock_ms, 0u);

  // Reading two makes room for two, which enter at the next host call, stamped then.
  pc::keyboard::Pop();
  pc::keyboard::Pop();
  // The two keys enter before the clock moves on: the hundred delays of 10 ms have brought it to
  // 1000, and that is their stamp.
  pc::clock::Delay(10);
  ASSERT_EQ(entered.size(), 17u);
  EXPECT_EQ(entered[15].clock_ms, 1000u);

  std::string read;
  // Each Pop frees one place and the Poll after it lets the next waiting key in. The letters a and
  // b were popped above, so the reading starts at c.
  while (auto key = pc::keyboard::Pop()) {
    read += char(key->character);
    pc::keyboard::Poll();
  }
  EXPECT_EQ(read, "cdefghijklmnopqrst");
  EXPECT_EQ(keys.host().RemainingEvents(), 0u);
}

TEST_F(HeadlessHostTest, SleepTypesWhatIsDueAtItsOwnTime) {
  // Waits add up: 1 is due at 0, 2 at 25 and 3 at 25 + 30 = 55. The single sleep to 40 must stamp
  // the second key 25, not 40.
  ScopedHeadlessHost keys("1 wait:25 2 wait:30 3");
  pc::clock::Delay(40);
  EXPECT_EQ(pc::clock::NowMs(), 40u);
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[0].clock_ms, 0u);
  EXPECT_EQ(entered[1].clock_ms, 25u);
  pc::clock::Delay(15);
  ASSERT_EQ(entered.size(), 3u);
  EXPECT_EQ(entered[2].clock_ms, 55u);
}

TEST_F(HeadlessHostTest, KeyWaitJumpsToTheNextKeyAndEndsWhenTheScriptDoes) {
  // No wait stands between x and y, so both are due at 500; z follows at 600 and the script ends
  // at 650.
  ScopedHeadlessHost keys("wait:500 x y wait:100 z wait:50");
  const auto end = Run([] {
    std::string read;
    // There is no exit here: the key wait throws ProcessEnd once the script is used up.
    for (;;) {
      pc::keyboard::WaitUntilKeyOrBreak();
      read += char(pc::keyboard::Pop()->character);
      if (read == "xy") {
        EXPECT_EQ(pc::clock::NowMs(), 500u);
      }
      if (read == "xyz") {
        EXPECT_EQ(pc::clock::NowMs(), 600u);
      }
    }
  });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->code, 254);
  EXPECT_EQ(end->message, "key script ended");
  EXPECT_EQ(pc::clock::NowMs(), 650u);  // the last wait is waited out first
  ASSERT_EQ(entered.size(), 3u);
  EXPECT_EQ(entered[1].clock_ms, 500u);
}

TEST_F(HeadlessHostTest, EmptyScriptEndsAtTheFirstKeyWait) {
  ScopedHeadlessHost keys("");
  const auto end = Run([] { pc::keyboard::WaitUntilKeyOrBreak(); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->code, 254);
}

TEST_F(HeadlessHostTest, BreakKeepsItsPlaceAndEndsTheWait) {
  ScopedHeadlessHost keys("a wait:10 <ctrl-break>");
  pc::keyboard::WaitUntilKeyOrBreak();
  EXPECT_EQ(pc::keyboard::Pop()->character, 'a');
  // The break lies 10 ms behind the a, so it must not show yet.
  EXPECT_FALSE(pc::keyboard::BreakPending());
  // This wait returns for the break with no key in the buffer, so there is nothing to pop.
  pc::keyboard::WaitUntilKeyOrBreak();
  EXPECT_TRUE(pc::keyboard::TakeBreak());
  EXPECT_EQ(breaks, std::vector<uint64_t>{10});
}

TEST_F(HeadlessHostTest, MaxMsEndsWhereTheClockWouldPassIt) {
  {
    // Each block closes its host before the machine is reset for the next one.
    ScopedHeadlessHost keys("wait:90 k", HeadlessOptions{100});
    bool slept_to_the_limit = false;
    const auto end = Run([&] {
      pc::clock::Delay(100);  // up to the limit is allowed: a sleep that ends exactly there
      slept_to_the_limit = true;
      // One more millisecond would make 101, so this call does not return and the clock stays at
      // 100.
      pc::clock::Delay(1);
    });
    EXPECT_TRUE(slept_to_the_limit);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 254);
    EXPECT_NE(end->message.find("--max-ms"), std::string::npos);
    EXPECT_EQ(pc::clock::NowMs(), 100u);
    EXPECT_EQ(entered.size(), 1u);  // what was due by the limit was typed
  }
  pc::ResetMachine();
  {
    // A key wait whose next key lies beyond the limit ends at the limit too.
    ScopedHeadlessHost keys("wait:5000 k", HeadlessOptions{300});
    const auto end = Run([] { pc::keyboard::WaitUntilKeyOrBreak(); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 254);
    EXPECT_EQ(pc::clock::NowMs(), 300u);
  }
  pc::ResetMachine();
  {
    // A key due exactly at the limit is still typed, and the wait ends with it.
    ScopedHeadlessHost keys("wait:300 k", HeadlessOptions{300});
    const auto end = Run([] { pc::keyboard::WaitUntilKeyOrBreak(); });
    EXPECT_FALSE(end);
    EXPECT_EQ(pc::clock::NowMs(), 300u);
    const std::optional<pc::keyboard::Key> key = pc::keyboard::Pop();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->character, 'k');
  }
}

TEST_F(HeadlessHostTest, BadScriptThrowsWithThePosition) {
  try {
    // The script is parsed in the constructor, so the throw comes before any key is typed. The
    // column counts from 1 within the line: the blank is 1 and the bracket 2.
    ScopedHeadlessHost keys("1 2\n <nope>");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "key script: line 2, column 2: unknown key name <nope>");
  }
}

TEST_F(HeadlessHostTest, SameScriptSameStamps) {
  auto session = [this] {
    // Clock, list and listener are all set anew, so the second session starts as the first did.
    pc::ResetMachine();
    entered.clear();
    host::SetInputListener({[this](pc::keyboard::Key key, uint64_t ms) { entered.push_back({key.character, ms}); }, {}});
    // Eighteen letters are due at once but only 15 fit, so the stamps depend both on when room
    // appears and on the wait before s and t.
    ScopedHeadlessHost keys("\"abcdefghijklmnopqr\" wait:33 s t");
    Run([] {
      for (;;) {
        pc::clock::Delay(7);
        // The clock moves in steps of 7, so a key is taken only at 21, 42, 63 ms and so on, and
        // the waiting keys enter one by one.
        if (pc::clock::NowMs() % 21 == 0) pc::keyboard::Pop();
        pc::keyboard::Poll();
        if (pc::keyboard::Empty()) pc::keyboard::WaitUntilKeyOrBreak();
      }
    });
    std::vector<uint64_t> stamps;
    for (const Entered& e : entered) stamps.push_back(e.clock_ms);
    return stamps;
  };
  const std::vector<uint64_t> first = session();
  // Twenty stamps show that the session ran to the script's end; two equally short runs would
  // otherwise compare equal.
  EXPECT_EQ(first.size(), 20u);
  EXPECT_EQ(session(), first);
}

// A stop request cannot be taken back within a process, so it is tried in a child.
TEST(HeadlessHostDeathTest, StopRequestEndsWith255) {
  EXPECT_EXIT(
      {
        pc::ResetMachine();
        ScopedHeadlessHost keys("wait:100 a");
        host::RequestStop();
        try {
          // A key is still due at 100 ms, so the end here comes from the stop request (255) and
          // not from a finished script (254). If Delay returned, the exit with 0 below would fail
          // the test.
          pc::clock::Delay(1);
        } catch (pc::ProcessEnd& end) {
          std::_Exit(end.code);
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(255), "");
}

}  // namespace
