// The BIOS services reached through the software-interrupt service: the caller fills a
// record of registers, the interrupt runs, and every register comes back in the record.
// Called by the game's video calls (video/) whenever they set a mode, a palette or ask for
// the font.
//
// INT 10h (video):
//   AH=00h            set mode AL (bit 7 clear: display memory is cleared)
//   AH=02h            set cursor: DH row, DL column (page BH ignored)
//   AH=03h            get cursor: DH row, DL column
//   AX=1012h          set DAC block: BX first entry, CX count, ES:DX the 3 * CX bytes
//   AX=1130h, BH=1    font address of the current graphics characters: ES:BP; CX=8, DL=24
// Any other function leaves the registers as they were.
#pragma once

#include <cstdint>

namespace pc {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0, flags = 0;
};

inline constexpr uint16_t CarryFlag = 0x0001;

void Interrupt(uint8_t number, Registers& registers);

}  // namespace pc
