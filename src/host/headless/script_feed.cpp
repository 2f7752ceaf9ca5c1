/*
 * Walks the script's events in order through one index, next_, and passes each to the emulated
 * keyboard. Delivery stops at the first event that is not due or finds no room, so later ones
 * cannot overtake it.
 */
#include "host/headless/script_feed.h"

#include <utility>

#include "pc/clock.h"
#include "pc/keyboard.h"

namespace host::headless {

ScriptFeed::ScriptFeed(ParsedScript script) : events_(std::move(script.events)), end_ms_(script.end_ms) {}

// Time alone is not enough: an event with at_ms 500 and after_delays 3 stays back at clock 600
// until three delays are counted.
bool ScriptFeed::Due(const ScriptEvent& event, uint64_t clock_ms) const {
  return event.at_ms <= clock_ms && event.after_delays <= pc::clock::DelayCount();
}

bool ScriptFeed::Type() {
  const ScriptEvent& event = events_[next_];
  if (event.kind == ScriptEvent::Kind::Key && pc::keyboard::Full()) return false;
  // A key that waited for room enters now; the clock never goes back to its script time.
  pc::clock::AdvanceTo(event.at_ms);
  if (event.kind == ScriptEvent::Kind::Break) {
    pc::keyboard::RaiseBreak();
  } else {
    pc::keyboard::Push(event.key);
  }
  ++next_;
  return true;
}

void ScriptFeed::DeliverUpTo(uint64_t clock_ms) {
  while (!Done() && Due(events_[next_], clock_ms) && Type()) {
  }
}

// Skips the Due test, so the clock may jump forward to the event's time.
bool ScriptFeed::DeliverNext() { return !Done() && Type(); }

std::optional<uint64_t> ScriptFeed::NextAt() const {
  if (Done()) return std::nullopt;
  return events_[next_].at_ms;
}

}  // namespace host::headless
