#include "host/realtime/realtime_core.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "host/host.h"
#include "pc/clock.h"

namespace host::realtime {
namespace {

Core* current = nullptr;

std::optional<Clock::time_point> Earliest(std::optional<Clock::time_point> a, std::optional<Clock::time_point> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// Clears a flag however the scope ends: the process may end inside a wait, and its exit
// routines may still write and wait.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

Core::Core(Platform& platform, CoreOptions options) : platform_(platform) {
  if (options.replay) replay_.emplace(std::move(*options.replay));
  pacer_.SetSpeed(platform_.Now(), pc::clock::NowMs(), replay_ ? options.replay_speed_permille : 1000);
  current = this;
  EndReplayIfDone();
}

Core::~Core() {
  if (current == this) current = nullptr;
}

void Core::PollInput() {
  if (!replay_) return;
  replay_->DeliverUpTo(pc::clock::NowMs());
  EndReplayIfDone();
}

void Core::SleepUntil(uint64_t clock_ms) {
  {
    const FlagScope sleeping(sleeping_);
    SleepTo(clock_ms);
    last_sleep_end_ = platform_.Now();
    // What came up to the deadline is held with the rest, to enter at the sleep's end.
    platform_.WaitForEvent(last_sleep_end_);
    pacer_.DeadlineMet(last_sleep_end_, clock_ms);
    // A recording types as a headless run does, each key at its own time within the sleep.
    if (replay_) replay_->DeliverUpTo(clock_ms);
    pc::clock::AdvanceTo(clock_ms);
  }
  EndReplayIfDone();
  TypeHeld();
}

void Core::SleepTo(uint64_t clock_ms) {
  for (;;) {
    Clock::time_point now = platform_.Now();
    if (pacer_.Paused()) {
      platform_.DrawIfDue(now, std::nullopt);
      platform_.WaitForEvent(std::nullopt);
      continue;
    }
    const Clock::time_point deadline = pacer_.Deadline(clock_ms);
    const std::optional<Clock::time_point> draw_wake = platform_.DrawIfDue(now, deadline);
    now = platform_.Now();
    if (now >= deadline) return;
    const Clock::duration lateness = platform_.Lateness(deadline - now);
    if (deadline - now > lateness) {
      platform_.WaitForEvent(Earliest(deadline - lateness, draw_wake));
      continue;
    }
    // A thread that cannot block (the browser's) spins in sleep_until: the loop holds either way.
    while (platform_.Now() < deadline) std::this_thread::sleep_until(deadline);
    return;
  }
}

void Core::WaitForInput() {
  platform_.DrawIfDue(platform_.Now(), std::nullopt);
  if (replay_) return WaitForReplayedInput();
  pacer_.Align(platform_.Now(), pc::clock::NowMs());
  const FlagScope waiting(waiting_);
  const auto nothing_came = [] { return pc::keyboard::Empty() && !pc::keyboard::BreakPending(); };
  while (nothing_came()) {
    platform_.WaitForEvent(platform_.DrawIfDue(platform_.Now(), std::nullopt));
    // A key that came moved the clock to its stamp, where the wait ends, as a replay's does.
    if (nothing_came()) pc::clock::AdvanceTo(pacer_.ClockAt(platform_.Now(), pc::clock::NowMs()));
  }
}

// The recording's next key comes at its time, at the replay's speed; then, as headless, what
// is due by then is typed, and the next key even if the game waits for it before the frame
// that the recording gives it.
void Core::WaitForReplayedInput() {
  const uint64_t start_ms = pc::clock::NowMs();
  pacer_.Align(platform_.Now(), start_ms);
  const uint64_t next_ms = std::max(start_ms, replay_->NextAt().value_or(start_ms));
  SleepTo(next_ms);
  replay_->TypeAtKeyWait(next_ms);
  EndReplayIfDone();
}

void Core::EndReplayIfDone() {
  if (!replay_ || !replay_->Done()) return;
  replay_.reset();
  pacer_.SetSpeed(platform_.Now(), pc::clock::NowMs(), 1000);
}

void Core::TypeKey(pc::keyboard::Key key) {
  if (replay_) return;
  if (sleeping_) {
    held_keys_.push_back(key);
    return;
  }
  // At a key wait the clock moves first, so the key is stamped with the time it came.
  if (waiting_) pc::clock::AdvanceTo(pacer_.ClockAt(platform_.Now(), pc::clock::NowMs()));
  host::TypeKey(key);
}

void Core::TypeBreak() {
  if (sleeping_) {
    held_break_ = true;
    return;
  }
  if (waiting_) pc::clock::AdvanceTo(pacer_.ClockAt(platform_.Now(), pc::clock::NowMs()));
  host::TypeBreak();
}

void Core::TypeHeld() {
  for (const pc::keyboard::Key key : held_keys_) host::TypeKey(key);
  held_keys_.clear();
  if (std::exchange(held_break_, false)) host::TypeBreak();
}

void Core::SetPaused(bool paused) {
  if (paused) {
    pacer_.Pause(platform_.Now());
  } else {
    pacer_.Resume(platform_.Now());
  }
}

void Core::SetSpeed(uint32_t permille) { pacer_.SetSpeed(platform_.Now(), pc::clock::NowMs(), permille); }

bool Core::WaitingForKey() const {
  return waiting_ && held_keys_.empty() && !held_break_ && pc::keyboard::Empty() && !pc::keyboard::BreakPending();
}

void TypeKey(pc::keyboard::Key key) {
  if (current) {
    current->TypeKey(key);
  } else {
    host::TypeKey(key);
  }
}

void TypeBreak() {
  if (current) {
    current->TypeBreak();
  } else {
    host::TypeBreak();
  }
}

}  // namespace host::realtime
