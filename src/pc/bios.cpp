#include "pc/bios.h"

#include <cstddef>

#include "pc/font.h"
#include "pc/memory.h"
#include "pc/vga.h"

namespace pc {
namespace {

uint8_t High(uint16_t word) { return uint8_t(word >> 8); }
uint8_t Low(uint16_t word) { return uint8_t(word & 0xFF); }

void VideoService(Registers& r) {
  switch (High(r.ax)) {
    case 0x00:
      vga::SetMode(Low(r.ax) & 0x7F, (Low(r.ax) & 0x80) == 0);
      return;
    case 0x02:
      vga::SetCursor(vga::Cursor{Low(r.dx), High(r.dx)});
      return;
    case 0x03: {
      const vga::Cursor cursor = vga::GetCursor();
      r.dx = uint16_t((uint8_t(cursor.row) << 8) | uint8_t(cursor.col));
      r.cx = 0x0607;  // the underline cursor of the text modes
      return;
    }
    case 0x10:
      if (Low(r.ax) == 0x12) {
        // The block is read where the caller put it; offsets wrap inside ES as the
        // BIOS's own string reads do, and the DAC index wraps after entry 255.
        auto& dac = vga::Dac();
        uint16_t source = r.dx;
        for (uint16_t n = 0; n < r.cx; ++n) {
          const std::size_t entry = uint8_t(r.bx + n);
          for (std::size_t c = 0; c < 3; ++c) dac[entry * 3 + c] = Byte(r.es, source++) & 0x3F;
        }
      }
      return;
    case 0x11:
      // Font information. 1 is the table behind vector 43h (the 8 x 8 graphics font),
      // 3 and 4 its lower and upper halves.
      if (Low(r.ax) == 0x30) {
        const uint8_t which = High(r.bx);
        if (which != 1 && which != 3 && which != 4) return;
        r.es = FontSegment;
        r.bp = uint16_t(FontOffset + (which == 4 ? 128 * 8 : 0));
        r.cx = 8;
        r.dx = uint16_t((r.dx & 0xFF00) | (vga::TextRows - 1));
      }
      return;
    default:
      return;
  }
}

}  // namespace

void Interrupt(uint8_t number, Registers& registers) {
  if (number == 0x10) VideoService(registers);
}

}  // namespace pc
