/*
 * Keeps one millisecond counter that only moves forward until it is reset, and derives the time of
 * day by adding the start offset modulo a day.
 */
#include "pc/clock.h"

#include "host/host.h"

namespace pc::clock {
namespace {
uint64_t now_ms = 0;
uint32_t start_time_of_day_ms = 0;
uint64_t delay_count = 0;
}  // namespace

uint64_t NowMs() { return now_ms; }

void AdvanceTo(uint64_t clock_ms) {
  if (clock_ms > now_ms) now_ms = clock_ms;
}

void Delay(uint16_t n) {
  ++delay_count;
  const uint64_t deadline = now_ms + n;
  host::Host& current = host::Current();
  current.Present();
  current.SleepUntil(deadline);
  // Does nothing if the host already moved the clock to the deadline or beyond.
  AdvanceTo(deadline);
}

void SetStartTimeOfDayMs(uint32_t ms_after_midnight) { start_time_of_day_ms = ms_after_midnight % MsPerDay; }

uint64_t DelayCount() { return delay_count; }

uint32_t TimeOfDayMs() { return uint32_t((start_time_of_day_ms + now_ms) % MsPerDay); }

void ResetClock() {
  now_ms = 0;
  start_time_of_day_ms = 0;
  delay_count = 0;
}

}  // namespace pc::clock
