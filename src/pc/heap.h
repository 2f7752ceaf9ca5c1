// The program's heap: a fixed amount of conventional memory at HeapSegment, handed out in
// blocks of at most 65,521 bytes (a segment less the allocator's own paragraph).
//
// When a request cannot be met the heap asks HeapErrorHook with the size: 0 stops the
// program with run-time error 203 (heap overflow), 1 makes the request return nullptr,
// 2 or more makes the heap try again. The platform's own hook answers 0. The run-time
// services' AllocateBlock and FreeBlock call it; the run-time set-up sets the hook.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// The run-time error of a heap that cannot meet a request, also the scrambler's failure
// when it finds no room for its block.
inline constexpr uint16_t HeapOverflowError = 203;

inline constexpr uint16_t MaxBlockSize = 65521;
inline constexpr uint32_t DefaultHeapSize = 400 * 1024;

using HeapErrorRoutine = int (*)(uint16_t size);

extern HeapErrorRoutine HeapErrorHook;
int PlatformHeapErrorAnswer(uint16_t size);  // the platform's own hook: answers 0

// A block of size bytes inside pc::memory, or nullptr under the hook's answer 1. Sizes of 0
// or above MaxBlockSize are requests that cannot be met.
uint8_t* Allocate(uint16_t size);
// Gives back a block that Allocate returned, with the size it was asked for.
void Free(uint8_t* block, uint16_t size);

uint32_t HeapFreeBytes();
uint32_t HeapLargestFreeBlock();

// Starts the heap afresh, empty, with capacity bytes (at most 512 KiB). Tests use small ones.
void ResetHeap(uint32_t capacity = DefaultHeapSize);

}  // namespace pc
