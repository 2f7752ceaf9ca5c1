#include "runtime/heap.h"

#include "pc/heap.h"

namespace runtime {

uint8_t* AllocateBlock(uint16_t size) { return pc::Allocate(size); }

// An empty pointer from a request that could not be met must never reach the heap.
void FreeBlock(uint8_t* block, uint16_t size) {
  if (block != nullptr) pc::Free(block, size);
}

}  // namespace runtime
