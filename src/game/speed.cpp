#include "game/speed.h"

#include "pc/screen.h"
#include "play/play_state.h"
#include "runtime/console.h"
#include "runtime/keyboard.h"

namespace game {

void AskSpeed() {
  pc::screen::Show(pc::screen::Screen::Speed);
  runtime::ClearTextScreen();
  runtime::WriteConsoleLine("PROSESSORI?");
  runtime::WriteConsoleLine("1) 33 mhz.");
  runtime::WriteConsoleLine("2) 66 mhz.");
  runtime::WriteConsoleLine("3) higher");
  runtime::WriteConsoleLine("4) M\x84\x84rit\x84 nopeus");

  auto& frameDelay = play::State.frameDelay;
  // Every key ends here only with a positive delay: a key outside 1 to 4, or a typed 0 or
  // less, waits for the next key without asking again.
  do {
    const uint8_t key = runtime::WaitKey();
    if (key == '1') frameDelay = 25;
    if (key == '2') frameDelay = 50;
    if (key == '3') frameDelay = 75;
    if (key == '4') {
      pc::screen::Show(pc::screen::Screen::Delay);
      runtime::WriteConsoleLine("");
      runtime::WriteConsoleLine("66 mhz. nopeus = 50, 33 mhz. nopeus = 25.");
      runtime::WriteConsoleText("Anna numero: ");
      frameDelay = runtime::ReadConsoleInteger();
      if (frameDelay > 100) frameDelay = 100;
    }
  } while (frameDelay <= 0);
}

}  // namespace game
