#include "pc/process.h"

#include <cstdio>
#include <utility>

#include "pc/console.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/vga.h"

namespace pc {

ExitRoutine ExitProcedure = nullptr;

namespace {
bool ending = false;
}  // namespace

void Terminate(int code, std::string message) {
  if (ending) {
    // A routine of the exit chain asked to end: the chain that is already running takes
    // the new code and goes on with the routines still linked, so nothing runs twice.
    throw ProcessEnd{code, std::move(message)};
  }
  ending = true;
  while (ExitRoutine routine = ExitProcedure) {
    ExitProcedure = nullptr;
    try {
      routine();
    } catch (ProcessEnd& end) {
      code = end.code;
      message = std::move(end.message);
    }
  }
  dos::CloseAll();
  throw ProcessEnd{code, std::move(message)};
}

void RunError(uint16_t code, uint16_t location_segment, uint16_t location_offset, std::string message) {
  char report[64];
  std::snprintf(report, sizeof report, "ZadOdodAravid %03u at %04X:%04X.\r\n", unsigned(code),
                unsigned(location_segment), unsigned(location_offset));
  console::Write(report);
  if (vga::Mode() != vga::TextMode) {
    // Only text mode mirrors the console on standard output; the report must be seen.
    std::fflush(stdout);
    std::fprintf(stderr, "ZadOdodAravid %03u at %04X:%04X.\n", unsigned(code),
                 unsigned(location_segment), unsigned(location_offset));
  }
  Terminate(code, std::move(message));
}

bool Ending() { return ending; }

void ResetProcess() {
  ending = false;
  ExitProcedure = nullptr;
  HeapErrorHook = PlatformHeapErrorAnswer;
}

}  // namespace pc
