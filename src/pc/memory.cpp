#include "pc/memory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "pc/font.h"

namespace pc {

std::array<uint8_t, MemorySize> memory{};

namespace {

// Bytes of ProgramDataSegment handed out so far. A real program's variables keep their
// addresses for its whole life, so nothing here ever gives them back.
uint32_t program_data_used = 0;

void LayRom() {
  std::copy(Font8x8.begin(), Font8x8.end(), memory.begin() + Linear(FontSegment, FontOffset));
}

// The ROM is there from power on, before anyone resets the machine.
const bool rom_laid_at_load = (LayRom(), true);

}  // namespace

FarPtr ReserveProgramData(uint16_t size) {
  // Word alignment, as a compiler lays out a data segment.
  const uint32_t start = (program_data_used + 1u) & ~1u;
  if (start + size > 0x10000u) throw std::length_error("program data segment is full");
  program_data_used = start + size;
  return FarPtr{ProgramDataSegment, uint16_t(start)};
}

void ResetMemory() {
  (void)rom_laid_at_load;
  // memset: the page's size-optimised build would clear the megabyte a byte a step.
  std::memset(memory.data(), 0, memory.size());
  LayRom();
}

}  // namespace pc
