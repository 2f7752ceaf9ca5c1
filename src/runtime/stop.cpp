#include "runtime/stop.h"

#include "pc/dos.h"
#include "pc/process.h"
#include "runtime/services.h"

namespace runtime {

void StopProgram(uint8_t code) { pc::Terminate(code); }

void StopWithFailure(uint16_t code, uint16_t location) {
  pc::RunError(code, FailureSegment, location);
}

uint16_t DosFailureCode(uint16_t fallback) {
  uint16_t code = pc::dos::GetExtendedError().code;
  return code != 0 ? code : fallback;
}

}  // namespace runtime
