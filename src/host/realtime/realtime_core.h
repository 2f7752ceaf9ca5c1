// The loop that every real-time host (the window, the browser) runs under the door's sleeps
// and key waits, written once: a host implements the three calls of Platform and forwards
// the door's PollInput, SleepUntil and WaitForInput to a Core.
//
// What the core decides for every host:
// - A frame's sleep ends at the pacer's deadline for the game's time (frame_pacer.h). Until
//   the platform's lateness (FinalStretch unless it says less) before it, it waits for the
//   platform's events and lets the platform draw when it fits; the rest is waited out
//   without taking events, and at the deadline the platform is asked once more for what came.
// - Keys and a break that come while the game sleeps are held and enter the buffer when the
//   sleep ends, stamped with its deadline, as a headless run of the recording types them.
//   A key that comes at a key wait enters at once, stamped with the time it came.
// - While a recording plays back, it types (script_feed.h) and the player's keys are dropped;
//   a break still gets through. Once its last key is in, the keyboard is the player's again,
//   at the normal speed.
// - A pause (by a key, by the lost focus) stops the game's clock: a paused span is no time
//   for the game, so a recording made across it replays alike.
//
// Devices type through TypeKey and TypeBreak below (the keyboard's translation, and touch or
// pads that make PC keys): the one entry for a player's keys in a real-time host.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/pacer/frame_pacer.h"
#include "host/script/key_script.h"
#include "host/script/script_feed.h"
#include "pc/keyboard.h"

namespace host::realtime {

using Clock = std::chrono::steady_clock;

// The platform's timed waits wake late: SDL counts whole milliseconds, and a browser's timer
// fires a millisecond or two late, more on a busy machine. So a sleep stops waiting for
// events this long before its deadline and waits out the rest on the clock. Keys that come
// in the stretch are held to the sleep's end anyway, so none is late for its frame. A
// platform whose wait is on time says so (Platform::Lateness), and keeps its wait to the end.
inline constexpr auto FinalStretch = std::chrono::milliseconds(4);

// What a host gives the core. Each call is made by the core only, from within a door call.
class Platform {
 public:
  virtual ~Platform() = default;
  // The monotonic time (tests give made-up time).
  virtual Clock::time_point Now() const = 0;
  // Waits for the platform's events until wake (none: until one comes; at or before now:
  // no waiting) and handles those that came; a key among them is typed through Core::TypeKey. May return earlier (a
  // cursor's blink, a title to change): the core asks again. May end the process (the
  // window was closed).
  virtual void WaitForEvent(std::optional<Clock::time_point> wake) = 0;
  // A frame may wait to be shown: draws it now if it fits before deadline (none: at a key
  // wait or a paused sleep, where a frame that waits is drawn at once). Returns when to wake
  // to draw it, if it waits and would fit later; none otherwise.
  virtual std::optional<Clock::time_point> DrawIfDue(Clock::time_point now,
                                                     std::optional<Clock::time_point> deadline) = 0;
  // How late WaitForEvent may return when its wake is this far ahead. A platform that waits
  // out a short wake on the clock itself, never late, says zero there: the core then asks it
  // to wait to the deadline in one go, not to the final stretch and then the rest, which would
  // wake the thread twice in every frame.
  virtual Clock::duration Lateness(Clock::duration /*ahead*/) const { return FinalStretch; }
};

struct CoreOptions {
  std::optional<script::ParsedScript> replay;  // a recording that types
  uint32_t replay_speed_permille = 1000;       // its speed, in thousandths of the recorded one
};

class Core {
 public:
  // The platform outlives the core. The core made last is the one that TypeKey and
  // TypeBreak (the free functions) reach, until it is destroyed.
  Core(Platform& platform, CoreOptions options);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // The door's calls, forwarded by the host (host/host.h says when pc/ makes them). The
  // host does its own part (taking its events, saving files) before or after.
  void PollInput();
  void SleepUntil(uint64_t clock_ms);
  void WaitForInput();

  // A player's key or break: held during a sleep, dropped (the key) while a recording types,
  // else into the buffer at once. A full buffer loses the key, as the PC's did.
  void TypeKey(pc::keyboard::Key key);
  void TypeBreak();

  // Stops the game's clock while paused; true again and again is one pause.
  void SetPaused(bool paused);
  // The game's time against real time from now on, in thousandths (a watched replay at 2x:
  // 2000).
  void SetSpeed(uint32_t permille);
  bool Paused() const { return pacer_.Paused(); }
  bool Replaying() const { return replay_.has_value(); }
  // True while the game waits for a key and none is on its way.
  bool WaitingForKey() const;
  // When the last sleep ended (after its final stretch), for measuring the frame period.
  Clock::time_point LastSleepEnd() const { return last_sleep_end_; }

 private:
  void SleepTo(uint64_t clock_ms);
  void WaitForReplayedInput();
  void EndReplayIfDone();
  void TypeHeld();

  Platform& platform_;
  pacer::FramePacer pacer_;
  std::optional<script::ScriptFeed> replay_;
  bool sleeping_ = false;
  bool waiting_ = false;
  std::vector<pc::keyboard::Key> held_keys_;
  bool held_break_ = false;
  Clock::time_point last_sleep_end_{};
};

// The player's keys from any device of the host in use: the core made last, or straight
// into the buffer (host::TypeKey) when there is none (a headless run).
void TypeKey(pc::keyboard::Key key);
void TypeBreak();

}  // namespace host::realtime
