// The window's time: when it opened, whether it has the focus, and the text cursor's blink,
// counted from the window's opening. The pacer and a replay's recording are the real-time
// core's (host/realtime); the window host asks these when to wake for its own sake.
#pragma once

#include <chrono>
#include <optional>

#include "host/realtime/realtime_core.h"

namespace host::sdl {

using realtime::Clock;
using realtime::FinalStretch;

struct TimeState {
  Clock::time_point opened{};
  bool paused_by_focus = false;  // the window lost the focus
};

// The text cursor blinks as the BIOS had it, 16 frames of a 60 Hz display on and 16 off.
bool TextCursorShown(std::chrono::microseconds since_open);
std::chrono::microseconds NextTextCursorToggle(std::chrono::microseconds since_open);
bool CursorShownAt(const TimeState& time, Clock::time_point now);
Clock::time_point NextCursorToggle(const TimeState& time, Clock::time_point now);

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
