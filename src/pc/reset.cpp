#include "pc/reset.h"

#include "host/host.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/screen.h"
#include "pc/vga.h"

namespace pc {

void ResetMachine() {
  // Memory first: the adapter and the keyboard lay their own contents into it.
  ResetMemory();
  vga::ResetVga();
  console::ResetConsole();
  keyboard::ResetKeyboard();
  clock::ResetClock();
  ResetHeap();
  dos::ResetDos();
  ResetProcess();
  screen::Reset();
  // A listener belongs to the session it was set for.
  host::SetInputListener({});
}

}  // namespace pc
