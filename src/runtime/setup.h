// The run-time set-up: the heap-error policy, the processor class and the exit procedure
// that undoes both.
#pragma once

#include <cstdint>

#include "pc/heap.h"
#include "pc/process.h"

namespace runtime {

// 0xFF until determined; 7 or more means 32-bit transfers are there.
extern uint8_t CpuClass;
extern pc::HeapErrorRoutine SavedHeapErrorHook;
extern pc::ExitRoutine SavedExitProcedure;

void InitRuntimeSetup();
uint8_t DetectCpuClass();
int HeapErrorHandler(uint16_t size);
void RestoreRuntimeHooks();

void ResetRuntimeSetup();

}  // namespace runtime
