// Types a key script into the keyboard buffer as the game's time comes: the one rule by
// which every host plays a script or a recording back. A host calls DeliverUpTo whenever
// the game looks at the keyboard or sleeps, and TypeAtKeyWait when the game waits for a key.
//
// An event is due once the clock has reached its at_ms and the frame delays have reached
// its after_delays. Due events are typed in order and only while the buffer has room, so no
// key is lost: one that finds the buffer full waits, and enters (and is stamped) at the first
// delivery after the game has made room. A Ctrl-Break keeps its place in that order too.
// Keys and breaks go in through the host door (host::TypeKey, host::TypeBreak).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/script/key_script.h"

namespace host::script {

class ScriptFeed {
 public:
  ScriptFeed() = default;
  explicit ScriptFeed(ParsedScript script);

  // Types what is due by clock_ms, each event at its own time (the clock is moved on to it),
  // or now if it waited for room.
  void DeliverUpTo(uint64_t clock_ms);
  // The game waits for a key and the host has let the time come to clock_ms: the clock moves
  // there, what is due is typed, and if the game would still wait, the next event is typed at
  // its own time even if the recording counted more frames for it (the replay has gone its
  // own way; the keys still come in their order). Without this a replay whose frame note is
  // ahead of the game would wait for ever.
  void TypeAtKeyWait(uint64_t clock_ms);

  // The time of the next event, none when all are typed.
  std::optional<uint64_t> NextAt() const;
  bool Done() const { return next_ == events_.size(); }
  size_t Remaining() const { return events_.size() - next_; }
  // The script's time after its last token (a last wait:N counts).
  uint64_t EndMs() const { return end_ms_; }

 private:
  bool Due(const ScriptEvent& event, uint64_t clock_ms) const;
  bool Type();

  std::vector<ScriptEvent> events_;
  uint64_t end_ms_ = 0;
  size_t next_ = 0;
};

}  // namespace host::script
