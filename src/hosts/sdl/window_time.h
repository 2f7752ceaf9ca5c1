// The window's time: the pacer that ties the game's clock to real time, the recording that
// types during a replay (at its own speed), and the text cursor's blink, counted from the
// window's opening. The window host asks these when to wake and how to wait out a sleep.
#pragma once

#include <chrono>
#include <optional>

#include "host/pacer/frame_pacer.h"
#include "host/script/script_feed.h"

namespace host::sdl {

using Clock = std::chrono::steady_clock;

struct TimeState {
  pacer::FramePacer pacer;
  std::optional<script::ScriptFeed> replay;  // while a recording types
  Clock::time_point opened{};
  bool paused_by_focus = false;  // the window lost the focus
};

// The game's clock stands while the player has paused the game or the window has lost the
// focus: a paused span is no time for the game, so a recording made across it replays alike.
void UpdatePause(TimeState& time, bool paused_by_key, Clock::time_point now);

// The text cursor blinks as the BIOS had it, 16 frames of a 60 Hz display on and 16 off.
bool TextCursorShown(std::chrono::microseconds since_open);
std::chrono::microseconds NextTextCursorToggle(std::chrono::microseconds since_open);
bool CursorShownAt(const TimeState& time, Clock::time_point now);
Clock::time_point NextCursorToggle(const TimeState& time, Clock::time_point now);

// A sleep ends with this much left: the rest is slept finely and then waited out, as SDL's
// waits only count whole milliseconds.
inline constexpr auto FinalStretch = std::chrono::milliseconds(2);
void WaitOutFinalStretch(Clock::time_point deadline);

// Lets a stop asked for by a signal (host::RequestStop) wake the window's waits at once: a
// thread pushes an SDL event when the signal handler posts. The window host keeps one while
// its window is open; windows open at the same time share the thread.
class StopWake {
 public:
  StopWake();
  ~StopWake();
  StopWake(const StopWake&) = delete;
  StopWake& operator=(const StopWake&) = delete;
};

}  // namespace host::sdl
