#include "runtime/setup.h"

#include <cstdint>

namespace runtime {

uint8_t CpuClass = 0xFF;
pc::HeapErrorRoutine SavedHeapErrorHook = nullptr;
pc::ExitRoutine SavedExitProcedure = nullptr;

namespace {

constexpr uint8_t ClassUndetermined = 0xFF;
constexpr uint8_t Class80286 = 6;
constexpr uint8_t ClassThirtyTwoBit = 7;

// The processor tests rewrite the program's own instructions and load the flags register,
// which a program on today's protected, 64-bit systems may do neither of. Their outcome
// follows from what this build was compiled for instead: every target it can be built for
// has 32-bit registers and keeps its instruction stream coherent with stores into it, so
// the store of the queue test would take effect, which is class 7. A target without a
// native 32-bit word gets the 80286's class 6, so 32-bit transfers are never chosen where
// they would not be real. No flag is touched, so the caller's flags stay as they were.
constexpr uint8_t ClassOfThisTarget() {
  return UINTPTR_MAX >= 0xFFFFFFFFu ? ClassThirtyTwoBit : Class80286;
}

}  // namespace

void InitRuntimeSetup() {
  SavedHeapErrorHook = pc::HeapErrorHook;
  SavedExitProcedure = pc::ExitProcedure;
  CpuClass = DetectCpuClass();
  pc::ExitProcedure = RestoreRuntimeHooks;
  pc::HeapErrorHook = HeapErrorHandler;
}

uint8_t DetectCpuClass() {
  if (CpuClass != ClassUndetermined) return CpuClass;
  return ClassOfThisTarget();
}

// Both heap users cope with an empty pointer, so a request that cannot be met never stops
// the program.
int HeapErrorHandler(uint16_t /*size*/) { return 1; }

// Putting the saved routine back into ExitProcedure lets the chain go on to it.
void RestoreRuntimeHooks() {
  pc::HeapErrorHook = SavedHeapErrorHook;
  pc::ExitProcedure = SavedExitProcedure;
}

void ResetRuntimeSetup() {
  CpuClass = ClassUndetermined;
  SavedHeapErrorHook = nullptr;
  SavedExitProcedure = nullptr;
}

}  // namespace runtime
