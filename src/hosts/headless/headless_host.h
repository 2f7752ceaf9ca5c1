// The headless host: no window, no real waiting. The clock is virtual (pc::clock) and
// moves only when the game waits: by exactly the delay in a DelayMs, or at a key wait to
// the time of the next scripted key. Same script, same results, byte for byte.
//
// Keys are typed at their script time, in order, and only while the keyboard buffer has
// room, so no key is ever lost: a key that finds the buffer full waits, and enters (and is
// stamped) at the first host call after the game has made room. A Ctrl-Break keeps its
// place in that order too. The rule is ScriptFeed's (host/script/script_feed.h), by which
// the window and the page play recordings back too. During SleepUntil(t) the keys due by t
// are typed, so a key that a real-time host held back to the end of a frame's sleep comes in
// the same frame here.
//
// The process ends (pc::Terminate) with 254 when the game waits for a key and the script
// has none left ("key script ended"; the clock first goes on to the script's end, so a
// last wait:N is honoured), or when the clock would pass max_ms (a sleep that ends at it, or
// a key due at it, still comes); with 255 once host::StopRequested() (SIGINT, SIGTERM).
//
// In a test:
//
//   pc::ResetMachine();
//   host::headless::ScopedHeadlessHost keys("1 wait:500 <down> <enter> \"name\" <enter>");
//   EXPECT_THROW(game::RunProgram(), pc::ProcessEnd);   // or catch it and look at .code
//   EXPECT_EQ(keys.host().RemainingEvents(), 0u);
//
// ScopedHeadlessHost installs the host for its lifetime and puts the null host back after.
// A bad script throws std::invalid_argument with the parser's message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/script/key_script.h"
#include "host/script/script_feed.h"

namespace host::headless {

struct HeadlessOptions {
  std::optional<uint64_t> max_ms;  // end with 254 once the clock would pass this
};

class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(script::ParsedScript script, HeadlessOptions options = {});
  // Parses the script; throws std::invalid_argument(error) when it is bad.
  explicit HeadlessHost(std::string_view script, HeadlessOptions options = {});

  void Present() override;
  void PollInput() override;
  void SleepUntil(uint64_t clock_ms) override;
  void WaitForInput() override;

  // Events of the script not yet typed.
  size_t RemainingEvents() const { return feed_.Remaining(); }

 private:
  void CheckStop() const;
  [[noreturn]] void EndAtLimit();

  script::ScriptFeed feed_;
  HeadlessOptions options_;
};

// A headless host installed for the lifetime of this object (tests).
class ScopedHeadlessHost {
 public:
  explicit ScopedHeadlessHost(std::string_view script, HeadlessOptions options = {});
  ~ScopedHeadlessHost();
  ScopedHeadlessHost(const ScopedHeadlessHost&) = delete;
  ScopedHeadlessHost& operator=(const ScopedHeadlessHost&) = delete;

  HeadlessHost& host() { return host_; }

 private:
  HeadlessHost host_;
};

}  // namespace host::headless
