/*
 * Plays the events through one index, next_, which moves forward only once an event has been
 * typed.
 */
#include "host/script/script_feed.h"

#include <utility>

#include "host/host.h"
#include "pc/clock.h"
#include "pc/keyboard.h"

namespace host::script {

ScriptFeed::ScriptFeed(ParsedScript script) : events_(std::move(script.events)), end_ms_(script.end_ms) {}

bool ScriptFeed::Due(const ScriptEvent& event, uint64_t clock_ms) const {
  return event.at_ms <= clock_ms && event.after_delays <= pc::clock::DelayCount();
}

// The caller makes sure an event is left. On a full buffer next_ stays, so the same key is tried
// again later; a break goes in even then.
bool ScriptFeed::Type() {
  const ScriptEvent& event = events_[next_];
  if (event.kind == ScriptEvent::Kind::Key && pc::keyboard::Full()) return false;
  // A key that waited for room enters now; the clock never goes back to its script time.
  pc::clock::AdvanceTo(event.at_ms);
  if (event.kind == ScriptEvent::Kind::Break) {
    host::TypeBreak();
  } else {
    host::TypeKey(event.key);
  }
  ++next_;
  return true;
}

void ScriptFeed::DeliverUpTo(uint64_t clock_ms) {
  // Done() comes first because it guards events_[next_].
  while (!Done() && Due(events_[next_], clock_ms) && Type()) {
  }
}

void ScriptFeed::TypeAtKeyWait(uint64_t clock_ms) {
  pc::clock::AdvanceTo(clock_ms);
  DeliverUpTo(clock_ms);
  // Due is passed over here, but for one event only, and only if neither a key nor a break is
  // there to end the wait.
  if (pc::keyboard::Empty() && !pc::keyboard::BreakPending() && !Done()) Type();
}

std::optional<uint64_t> ScriptFeed::NextAt() const {
  if (Done()) return std::nullopt;
  return events_[next_].at_ms;
}

}  // namespace host::script
