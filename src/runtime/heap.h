// Heap blocks of up to 65,521 bytes. Under the program's heap-error policy a request that
// cannot be met returns nullptr.
#pragma once

#include <cstdint>

namespace runtime {

uint8_t* AllocateBlock(uint16_t size);
void FreeBlock(uint8_t* block, uint16_t size);

}  // namespace runtime
