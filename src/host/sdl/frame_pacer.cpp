/*
 * Ties the game's clock to real time through origin_, the moment at which clock 0 falls.
 */
#include "host/sdl/frame_pacer.h"

#include <algorithm>

namespace host::sdl {

void FramePacer::Align(Clock::time_point now, uint64_t clock_ms) {
  origin_ = now - std::chrono::milliseconds(clock_ms);
  // The pause is counted anew from here; else Resume would also add the time before the origin was
  // set.
  if (paused_) pausedAt_ = now;
}

FramePacer::Clock::time_point FramePacer::Deadline(uint64_t clock_ms) const {
  return origin_ + std::chrono::milliseconds(clock_ms);
}

void FramePacer::DeadlineMet(Clock::time_point now, uint64_t clock_ms) {
  // A delay up to StallLimit leaves the origin alone, so later deadlines catch up; a longer one is
  // written off.
  if (now - Deadline(clock_ms) > StallLimit) Align(now, clock_ms);
}

uint64_t FramePacer::ClockAt(Clock::time_point now, uint64_t clock_ms) const {
  const Clock::time_point at = paused_ ? pausedAt_ : now;
  // A negative span would turn huge in the cast to uint64_t.
  if (at <= origin_) return clock_ms;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(at - origin_).count();
  return std::max(clock_ms, uint64_t(elapsed));
}

void FramePacer::Pause(Clock::time_point now) {
  if (paused_) return;
  paused_ = true;
  pausedAt_ = now;
}

void FramePacer::Resume(Clock::time_point now) {
  if (!paused_) return;
  paused_ = false;
  // Paused at 5 s and resumed at 8 s, the origin moves 3 s, so the clock goes on from where it
  // stood.
  origin_ += now - pausedAt_;
}

}  // namespace host::sdl
