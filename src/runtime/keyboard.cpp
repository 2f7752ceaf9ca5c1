#include "runtime/keyboard.h"

#include <optional>

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "runtime/services.h"
#include "runtime/stop.h"

namespace runtime {
namespace {

// The scan code of an extended key whose 0 WaitKey has already handed out.
bool scanPending = false;
uint8_t pendingScan = 0;

}  // namespace

void StopOnBreak() {
  if (!pc::keyboard::TakeBreak()) return;
  // Straight to the console: the echo itself must not look for a break again.
  pc::console::Write("^C\r\n");
  StopProgram(255);
}

uint8_t WaitKey() {
  for (;;) {
    StopOnBreak();
    if (scanPending) {
      scanPending = false;
      return pendingScan;
    }
    if (std::optional<pc::keyboard::Key> key = pc::keyboard::Pop()) {
      if (key->character == 0) {
        scanPending = true;
        pendingScan = key->scan;
      }
      return key->character;
    }
    pc::keyboard::WaitUntilKeyOrBreak();
  }
}

bool KeyWaiting() {
  // Polling lets the host hand over what was typed since the last frame, a break too, so
  // a game in play can be broken off.
  pc::keyboard::Poll();
  StopOnBreak();
  return scanPending || !pc::keyboard::Empty();
}

void DelayMs(uint16_t n) { pc::clock::Delay(n); }

void ResetKeyboardServices() {
  scanPending = false;
  pendingScan = 0;
}

}  // namespace runtime
