/*
 * Swaps finished files into place and clears up unfinished ones, relying on a program stop
 * travelling as a pc::ProcessEnd exception.
 */
#include "runtime/file_steps.h"

#include "pc/dos.h"
#include "pc/process.h"
#include "runtime/services.h"
#include "runtime/stop.h"

namespace runtime {

void ReplaceFile(std::string_view from, std::string_view to) {
  if (pc::dos::Replace(from, to)) return;
  // Fetched right after the failed call, whose code it reports.
  const uint16_t code = DosFailureCode(pc::dos::error::AccessDenied);
  StopWithFailure(code, location::ReplaceFile, DataFileFailure(code, to, "cannot be replaced"));
}

void DeleteFile(std::string_view name) { pc::dos::Delete(name); }

void WriteOrRemove(std::string_view name, void (*steps)()) {
  try {
    steps();
  } catch (const pc::ProcessEnd&) {
    // A failed delete is ignored, so the original stop still goes on.
    DeleteFile(name);
    throw;
  }
}

}  // namespace runtime
