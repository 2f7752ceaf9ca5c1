// The real-mode address space of the PC: one mebibyte, reached as segment:offset. Every
// part of the stand-in PC and the game's pixel accesses read and write it at any time.
//
// A linear address is segment * 16 + offset. The offset is 16 bits, so stepping past
// 0xFFFF wraps to 0 inside the same segment; that wrap is the uint16_t's own. Addresses
// past 1 MiB wrap to 0, as with the A20 line off.
//
//   0040:0000  BIOS data area (the keyboard buffer lives here)
//   1000:0000  the program's data segment: what it hands to the BIOS by address
//   2000:0000  the program's heap (pc/heap.h)
//   A000:0000  VGA window, 65,536 bytes; the first 64,000 are shown in mode 13h
//   B800:0000  text screen, 80 x 25 cells of character and attribute
//   C000:0000  video BIOS ROM, where the 8 x 8 font lives
#pragma once

#include <array>
#include <cstdint>

namespace pc {

inline constexpr uint32_t MemorySize = 1u << 20;

inline constexpr uint16_t BiosDataSegment = 0x0040;
inline constexpr uint16_t ProgramDataSegment = 0x1000;
inline constexpr uint16_t HeapSegment = 0x2000;
inline constexpr uint16_t VgaSegment = 0xA000;
inline constexpr uint16_t TextSegment = 0xB800;
inline constexpr uint16_t VideoRomSegment = 0xC000;

extern std::array<uint8_t, MemorySize> memory;

inline constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
  return ((uint32_t(segment) << 4) + offset) & (MemorySize - 1);
}

inline uint8_t& Byte(uint16_t segment, uint16_t offset) { return memory[Linear(segment, offset)]; }

// A real-mode address together with the host pointer to its byte.
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint8_t* Host() const { return &memory[Linear(segment, offset)]; }
};

// Reserves size bytes in the program's data segment and returns their address. Each call
// site reserves once (keep the result in a function-local static): the addresses then stay
// the same for the whole process, as a real program's variables do.
FarPtr ReserveProgramData(uint16_t size);

// Zeroes all memory and lays the ROM contents (the font) in again. Reservations stay.
void ResetMemory();

}  // namespace pc
