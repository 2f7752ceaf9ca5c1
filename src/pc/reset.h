// Starts the whole stand-in PC afresh: memory, adapter, console, keyboard, clock, heap,
// files and process. Tests call it before each case.
#pragma once

namespace pc {
void ResetMachine();
}
