// Ties the game's clock to real time, for a host that shows the game in real time (the
// window, the browser): the host asks it when to end each sleep and what the clock says
// after a key wait, and tells it of pauses and speed changes.
//
// The game's time clock_ms happens at origin + clock_ms on the monotonic clock, so frames
// keep their period without drift: a frame that starts late is followed by one that sleeps
// less. A replay may run at another speed: then the game's milliseconds last 1000 / permille
// real ones.
//
// The origin moves only when the game's clock must not follow real time: while the window
// has lost focus (the game stands still), after a key wait (the clock moved by the time
// waited) and after a stall too long to make up by running frames back to back.
#pragma once

#include <chrono>
#include <cstdint>

namespace host::pacer {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // A deadline missed by more than this (the window was dragged, the machine slept) is
  // forgotten instead of made up for.
  static constexpr auto StallLimit = std::chrono::milliseconds(250);

  // From now on, real time now is the game's time clock_ms.
  void Align(Clock::time_point now, uint64_t clock_ms);
  // When the game's time clock_ms comes. Only meaningful while not paused.
  Clock::time_point Deadline(uint64_t clock_ms) const;
  // Called when the sleep for clock_ms ends at now.
  void DeadlineMet(Clock::time_point now, uint64_t clock_ms);
  // The game's time at real time now, never before clock_ms. Stands still while paused.
  uint64_t ClockAt(Clock::time_point now, uint64_t clock_ms) const;

  // From now on the game's time runs at permille thousandths of real time.
  void SetSpeed(Clock::time_point now, uint64_t clock_ms, uint32_t permille);

  void Pause(Clock::time_point now);
  void Resume(Clock::time_point now);
  bool Paused() const { return paused_; }

 private:
  Clock::time_point origin_{};
  Clock::time_point paused_at_{};
  bool paused_ = false;
  uint32_t permille_ = 1000;

  Clock::duration RealSpan(uint64_t clock_ms) const;
};

}  // namespace host::pacer
