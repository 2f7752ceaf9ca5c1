// The run-time set-up: the heap-error policy, the processor class and the exit procedure
// that undoes both. The program's entry (game/spine.cpp) calls InitRuntimeSetup once at
// start, after the console and the picture module and before any game step; the frame
// buffer reads CpuClass for its transfers; the exit chain calls RestoreRuntimeHooks at every
// end of the process.
#pragma once

#include <cstdint>

#include "pc/heap.h"
#include "pc/process.h"

namespace runtime {

// 0xFF until determined; 7 or more means 32-bit transfers are there.
extern uint8_t CpuClass;
extern pc::HeapErrorRoutine SavedHeapErrorHook;
extern pc::ExitRoutine SavedExitProcedure;

// Saves the platform's heap-error hook and exit procedure, determines CpuClass, then links
// RestoreRuntimeHooks into the exit chain and installs HeapErrorHandler.
void InitRuntimeSetup();
// CpuClass once it is known, else the class of the processor this build runs on.
uint8_t DetectCpuClass();
// The heap-error hook: 1, so a request that cannot be met returns an empty pointer.
int HeapErrorHandler(uint16_t size);
// The exit procedure: puts the saved hook and exit procedure back, so the chain goes on.
void RestoreRuntimeHooks();

// Tests: forgets the saved routines and CpuClass.
void ResetRuntimeSetup();

}  // namespace runtime
