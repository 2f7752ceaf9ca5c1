/*
 * Turns steady-clock times into microseconds since the window's opening to find the cursor's blink
 * phase and next change, and separately waits out a sleep's last stretch.
 */
#include "host/sdl/window_time.h"

#include <cstdint>
#include <thread>

namespace host::sdl {
namespace {

// The BIOS blinks the text cursor every 16 frames of a 60 Hz display.
constexpr int64_t CursorPhaseNumeratorUs = 16 * 1'000'000;
constexpr int64_t CursorPhaseDenominator = 60;
constexpr auto SpinStretch = std::chrono::microseconds(200);

std::chrono::microseconds SinceOpen(const TimeState& time, Clock::time_point now) {
  return std::chrono::duration_cast<std::chrono::microseconds>(now - time.opened);
}

}  // namespace

bool TextCursorShown(std::chrono::microseconds since_open) {
  return since_open.count() * CursorPhaseDenominator / CursorPhaseNumeratorUs % 2 == 0;
}

std::chrono::microseconds NextTextCursorToggle(std::chrono::microseconds since_open) {
  const int64_t phase = since_open.count() * CursorPhaseDenominator / CursorPhaseNumeratorUs;
  // Rounded up, so the cursor has already changed at the returned time: from 0 it gives 266667 us,
  // phase 1, while 266666 would still be phase 0.
  return std::chrono::microseconds(
      ((phase + 1) * CursorPhaseNumeratorUs + CursorPhaseDenominator - 1) / CursorPhaseDenominator);
}

bool CursorShownAt(const TimeState& time, Clock::time_point now) { return TextCursorShown(SinceOpen(time, now)); }

Clock::time_point NextCursorToggle(const TimeState& time, Clock::time_point now) {
  return time.opened + NextTextCursorToggle(SinceOpen(time, now));
}

void WaitOutFinalStretch(Clock::time_point deadline) {
  // A sleep may wake late, so it aims 200 us early and the loop yields up to the deadline; a
  // deadline already past returns at once.
  std::this_thread::sleep_until(deadline - SpinStretch);
  while (Clock::now() < deadline) std::this_thread::yield();
}

}  // namespace host::sdl
