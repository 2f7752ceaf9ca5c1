// The game's clock, in milliseconds since the process started. It moves by exactly n in
// Delay(n) and by the time spent waiting for a key (real in a window; in headless runs a
// jump to the next scripted key). The host drives it; nothing reads the wall clock here.
// The time of day is the start's time of day plus this clock. The game's delay and key
// waits (runtime/) move it through the host; the program sets the start's time of day once.
#pragma once

#include <cstdint>

namespace pc::clock {

inline constexpr uint32_t MsPerDay = 24u * 60 * 60 * 1000;

uint64_t NowMs();
// Only hosts move the clock: forward, never back.
void AdvanceTo(uint64_t clock_ms);

// Lets n ms pass: the host sleeps until NowMs() + n, then the clock stands there.
void Delay(uint16_t n);

// How many times Delay has been called, counted as each call begins: the game's frames and
// its other pauses. A recording notes it with every key, so that a key comes back in its
// own frame even while the clock stands still (frames whose delay has shrunk to 0).
uint64_t DelayCount();

// The time of day at the start (a session sets it once, before the game starts, from its
// seed): what SeedRandomFromClock sees, moved on by the clock.
void SetStartTimeOfDayMs(uint32_t ms_after_midnight);
// Milliseconds after midnight now, by the game's clock.
uint32_t TimeOfDayMs();

void ResetClock();

}  // namespace pc::clock
