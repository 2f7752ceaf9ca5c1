#include <gtest/gtest.h>

#include <vector>

#include "host/host.h"
#include "host/script/script_feed.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "support/fresh_machine.h"

namespace {

using host::script::ParsedScript;
using host::script::ScriptEvent;
using host::script::ScriptFeed;

using ScriptFeedTest = FreshMachine;

ScriptEvent KeyAt(uint8_t character, uint64_t at_ms, uint64_t after_delays = 0) {
  return {ScriptEvent::Kind::Key, {character, 0}, at_ms, after_delays};
}

// A recording's key may name a frame the replay has not reached when the game already waits
// for it: at a key wait it comes anyway, at its own time, or the replay would never end.
TEST_F(ScriptFeedTest, AtAKeyWaitTheNextKeyComesEvenBeforeItsFrame) {
  ScriptFeed feed(ParsedScript{{KeyAt('a', 100, 5), KeyAt('b', 300, 9)}, 300, {}});
  feed.DeliverUpTo(100);
  EXPECT_TRUE(pc::keyboard::Empty());  // its frame has not come

  feed.TypeAtKeyWait(100);
  EXPECT_EQ(pc::clock::NowMs(), 100u);
  ASSERT_EQ(pc::keyboard::Count(), 1);
  EXPECT_EQ(pc::keyboard::Pop()->character, 'a');
  EXPECT_EQ(feed.Remaining(), 1u);

  // One key at a time, and none while the game has one to read.
  host::TypeKey({'z', 0});
  feed.TypeAtKeyWait(300);
  EXPECT_EQ(pc::keyboard::Count(), 1);
  EXPECT_EQ(feed.Remaining(), 1u);
}

TEST_F(ScriptFeedTest, KeysGoInThroughTheDoorAndWaitForRoom) {
  std::vector<uint64_t> heard;
  host::SetInputListener({[&heard](pc::keyboard::Key, uint64_t clock_ms) { heard.push_back(clock_ms); }, {}});
  std::vector<ScriptEvent> events;
  for (int i = 0; i < pc::keyboard::Capacity + 1; ++i) events.push_back(KeyAt(uint8_t('a' + i), 10));
  ScriptFeed feed(ParsedScript{events, 10, {}});
  feed.DeliverUpTo(10);
  EXPECT_EQ(pc::keyboard::Count(), pc::keyboard::Capacity);
  EXPECT_EQ(feed.Remaining(), 1u);

  pc::clock::AdvanceTo(40);
  pc::keyboard::Pop();
  feed.DeliverUpTo(40);
  EXPECT_EQ(feed.Remaining(), 0u);
  ASSERT_EQ(heard.size(), size_t(pc::keyboard::Capacity) + 1);
  EXPECT_EQ(heard.front(), 10u);
  EXPECT_EQ(heard.back(), 40u);  // stamped when it found room
}

}  // namespace
