/*
 * Converts between game milliseconds and real time through one anchor, origin_, the real moment of
 * game time 0, and the rate permille_. Speed changes, long stalls and pauses all work by moving
 * that anchor.
 */
#include "host/pacer/frame_pacer.h"

#include <algorithm>

namespace host::pacer {

FramePacer::Clock::duration FramePacer::RealSpan(uint64_t clock_ms) const {
  if (permille_ == 1000) return std::chrono::milliseconds(clock_ms);
  // At permille 2000, 1000 game milliseconds become 500,000 microseconds. SetSpeed keeps the
  // divisor from being 0.
  return std::chrono::microseconds(int64_t(clock_ms) * 1'000'000 / int64_t(permille_));
}

void FramePacer::Align(Clock::time_point now, uint64_t clock_ms) {
  origin_ = now - RealSpan(clock_ms);
  // Resume adds the time since paused_at_, so without this the pause before Align would be counted
  // twice.
  if (paused_) paused_at_ = now;
}

FramePacer::Clock::time_point FramePacer::Deadline(uint64_t clock_ms) const {
  return origin_ + RealSpan(clock_ms);
}

void FramePacer::DeadlineMet(Clock::time_point now, uint64_t clock_ms) {
  if (now - Deadline(clock_ms) > StallLimit) Align(now, clock_ms);
}

uint64_t FramePacer::ClockAt(Clock::time_point now, uint64_t clock_ms) const {
  const Clock::time_point at = paused_ ? paused_at_ : now;
  if (at <= origin_) return clock_ms;
  const auto elapsed_us = std::chrono::duration_cast<std::chrono::microseconds>(at - origin_).count();
  const uint64_t elapsed_ms = uint64_t(elapsed_us) * permille_ / 1'000'000;
  return std::max(clock_ms, elapsed_ms);
}

void FramePacer::SetSpeed(Clock::time_point now, uint64_t clock_ms, uint32_t permille) {
  permille_ = permille == 0 ? 1000 : permille;
  // Align must follow the new rate, because it places the origin with RealSpan.
  Align(now, clock_ms);
}

void FramePacer::Pause(Clock::time_point now) {
  if (paused_) return;
  paused_ = true;
  paused_at_ = now;
}

void FramePacer::Resume(Clock::time_point now) {
  if (!paused_) return;
  paused_ = false;
  origin_ += now - paused_at_;
}

}  // namespace host::pacer
