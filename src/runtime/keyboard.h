// Keyboard and timing services of the platform.
#pragma once

#include <cstdint>

namespace runtime {

// Waits for a key and returns its character. An extended key (character 0) gives 0, and
// its scan code at the next call. Ctrl-Break here echoes "^C" and a line end and ends
// the process with 255.
uint8_t WaitKey();
// True while a key or a pending scan code waits; consumes nothing. Ctrl-Break as WaitKey.
bool KeyWaiting();
// Waits n milliseconds of the game's clock.
void DelayMs(uint16_t n);

void ResetKeyboardServices();

}  // namespace runtime
