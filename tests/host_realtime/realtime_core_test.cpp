// The real-time core on made-up time: the platform's clock moves when the core waits for
// events (to the wake it asks for, or to the next event), and by a tick at each reading once
// the core reads it again and again without waiting (it spins), so nothing here really
// sleeps. The made-up time lies long in the past of the real steady clock: the final
// stretch's sleep_until returns at once.
#include "host/realtime/realtime_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/script/key_script.h"
#include "pc/process.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "support/fresh_machine.h"

namespace host::realtime {
namespace {

using namespace std::chrono_literals;

class MadeUpPlatform final : public Platform {
 public:
  static constexpr Clock::time_point Start{std::chrono::seconds(1)};

  // What happens at a time after Start, in order: the player's doing.
  void At(Clock::duration after_start, std::function<void()> happen) {
    events_.push_back({Start + after_start, std::move(happen)});
  }

  Clock::time_point Now() const override {
    if (++reads_since_wait_ > 8) now_ += 10us;
    return now_;
  }

  void WaitForEvent(std::optional<Clock::time_point> wake) override {
    reads_since_wait_ = 0;
    wakes.push_back(wake);
    if (!events_.empty() && (!wake || events_.front().at <= *wake)) {
      now_ = std::max(now_, events_.front().at);
      auto happen = std::move(events_.front().happen);
      events_.pop_front();
      happen();
      now_ += 1ms;  // the wait returns a moment after what ended it
      return;
    }
    ASSERT_TRUE(wake) << "a wait for an event that never comes";
    now_ = std::max(now_, *wake);
  }

  std::optional<Clock::time_point> DrawIfDue(Clock::time_point, std::optional<Clock::time_point> deadline) override {
    draw_deadlines.push_back(deadline);
    if (draw_wake && *draw_wake > now_) return draw_wake;
    return std::nullopt;  // drawn once it came
  }

  std::vector<std::optional<Clock::time_point>> wakes;           // as the core asked
  std::vector<std::optional<Clock::time_point>> draw_deadlines;  // as the core asked
  std::optional<Clock::time_point> draw_wake;                    // DrawIfDue's answer
  Clock::duration lateness = FinalStretch;                       // Lateness's answer

  Clock::duration Lateness(Clock::duration) const override { return lateness; }

 private:
  struct Event {
    Clock::time_point at;
    std::function<void()> happen;
  };
  mutable Clock::time_point now_ = Start;
  mutable int reads_since_wait_ = 0;
  std::deque<Event> events_;
};

class RealtimeCoreTest : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    host::SetInputListener({[this](pc::keyboard::Key key, uint64_t clock_ms) { stamps.emplace_back(key.character, clock_ms); },
                            [this](uint64_t clock_ms) { stamps.emplace_back(-1, clock_ms); }});
  }

  static pc::keyboard::Key Key(uint8_t character) { return {character, pc::keyboard::ScanCodeOf(character)}; }

  std::vector<std::pair<int, uint64_t>> stamps;  // (character or -1 for a break, clock) at the door
  MadeUpPlatform platform;
};

using Stamps = std::vector<std::pair<int, uint64_t>>;

TEST_F(RealtimeCoreTest, ASleepEndsAtItsDeadlineAndKeysThatCameEnterThenStampedWithIt) {
  Core core(platform, {});
  platform.draw_wake = MadeUpPlatform::Start + 8ms;  // a frame waits and fits at 8 ms
  platform.At(3ms, [] { TypeKey(Key('a')); });
  platform.At(12ms, [] { TypeBreak(); });
  platform.At(23ms, [] { TypeKey(Key('b')); });  // in the final stretch: seen at the deadline
  core.SleepUntil(25);

  EXPECT_EQ(pc::clock::NowMs(), 25u);
  EXPECT_GE(core.LastSleepEnd(), MadeUpPlatform::Start + 25ms);
  EXPECT_LT(core.LastSleepEnd(), MadeUpPlatform::Start + 25ms + 100us);
  EXPECT_EQ(stamps, (Stamps{{'a', 25}, {'b', 25}, {-1, 25}}));
  // The platform is never asked to wake within the final stretch, nor later than the frame
  // that waits, and is asked once more at the deadline; every draw is asked with the
  // sleep's deadline.
  ASSERT_GE(platform.wakes.size(), 2u);
  EXPECT_EQ(platform.wakes.back(), core.LastSleepEnd());
  platform.wakes.pop_back();
  for (const std::optional<Clock::time_point>& wake : platform.wakes) {
    ASSERT_TRUE(wake);
    EXPECT_LE(*wake, MadeUpPlatform::Start + 25ms - FinalStretch);
  }
  EXPECT_LE(platform.wakes.front(), MadeUpPlatform::Start + 8ms);
  for (const auto& deadline : platform.draw_deadlines) EXPECT_EQ(deadline, MadeUpPlatform::Start + 25ms);

  // Outside a sleep a key enters at once, at the clock's time.
  TypeKey(Key('c'));
  EXPECT_EQ(stamps.back(), (std::pair<int, uint64_t>{'c', 25}));
  EXPECT_EQ(pc::keyboard::Count(), 3);
}

TEST_F(RealtimeCoreTest, APlatformThatWakesOnTimeWaitsToTheDeadlineInOneGoAndKeysAreStillHeld) {
  platform.lateness = Clock::duration::zero();
  Core core(platform, {});
  platform.At(23ms, [] { TypeKey(Key('b')); });
  core.SleepUntil(25);
  EXPECT_EQ(stamps, (Stamps{{'b', 25}}));
  EXPECT_EQ(pc::clock::NowMs(), 25u);
  EXPECT_GE(core.LastSleepEnd(), MadeUpPlatform::Start + 25ms);
  EXPECT_LT(core.LastSleepEnd(), MadeUpPlatform::Start + 25ms + 100us);

  // A frame without events: one wait to its deadline, then the ask for what came by then.
  platform.wakes.clear();
  core.SleepUntil(50);
  EXPECT_EQ(platform.wakes, (std::vector<std::optional<Clock::time_point>>{MadeUpPlatform::Start + 50ms,
                                                                           core.LastSleepEnd()}));
}

TEST_F(RealtimeCoreTest, ASleepEndedByTheProcessEndingHoldsNoMoreKeys) {
  Core core(platform, {});
  platform.At(5ms, [] { pc::Terminate(255); });
  EXPECT_THROW(core.SleepUntil(25), pc::ProcessEnd);
  TypeKey(Key('q'));
  EXPECT_EQ(pc::keyboard::Count(), 1);
}

TEST_F(RealtimeCoreTest, AKeyWaitEndsAtTheKeyStampedWhenItCameAndAPauseIsNoTime) {
  pc::clock::AdvanceTo(1000);
  Core core(platform, {});
  platform.At(100ms, [&core] { core.SetPaused(true); });
  platform.At(400ms, [&core] { core.SetPaused(false); });
  platform.At(500ms, [] { TypeKey(Key('x')); });
  core.WaitForInput();

  EXPECT_EQ(stamps, (Stamps{{'x', 1200}}));
  EXPECT_EQ(pc::clock::NowMs(), 1200u);
  EXPECT_FALSE(core.WaitingForKey());
  // A key wait waits as long as it takes, and shows its frame at once.
  for (const auto& wake : platform.wakes) EXPECT_FALSE(wake);
  for (const auto& deadline : platform.draw_deadlines) EXPECT_FALSE(deadline);
}

TEST_F(RealtimeCoreTest, AReplayTypesAtItsTimesAndSpeedDroppingThePlayersKeysButNotABreak) {
  script::ParsedScript replay = script::ParseKeyScript("wait:100 x wait:100 y");
  ASSERT_EQ(replay.error, "");
  Core core(platform, {std::move(replay), 2000});  // twice as fast: a game's ms is half a real one
  platform.At(20ms, [] { TypeKey(Key('p')); });
  platform.At(30ms, [] { TypeBreak(); });
  core.WaitForInput();
  EXPECT_TRUE(core.Replaying());
  EXPECT_EQ(stamps, (Stamps{{-1, 0}, {'x', 100}}));
  EXPECT_LE(platform.Now(), MadeUpPlatform::Start + 51ms);
  ASSERT_TRUE(pc::keyboard::TakeBreak());
  pc::keyboard::Pop();

  // Frames go by: the recording's next key comes within the sleep that reaches its time.
  core.SleepUntil(150);
  EXPECT_TRUE(pc::keyboard::Empty());
  core.SleepUntil(250);
  EXPECT_EQ(stamps.back(), (std::pair<int, uint64_t>{'y', 200}));
  EXPECT_EQ(pc::clock::NowMs(), 250u);
  // The last key is in: the player's keys count again, at the normal speed.
  EXPECT_FALSE(core.Replaying());
  platform.At(128ms, [] { TypeKey(Key('z')); });  // real time 125 ms is now the game's 250
  core.SleepUntil(260);
  EXPECT_EQ(stamps.back(), (std::pair<int, uint64_t>{'z', 260}));
  EXPECT_GE(core.LastSleepEnd(), MadeUpPlatform::Start + 135ms);
}

}  // namespace
}  // namespace host::realtime
