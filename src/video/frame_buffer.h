// Direct access to the mode-13h frame buffer: pixels, a full clear, lines, and the block,
// DAC, retrace and mode operations that the game itself does not use.
//
// Every address is a 16-bit ScreenOffset, (y * 320 + x) mod 65,536, and every step from
// pixel to pixel wraps in 16 bits; nothing clips or checks its arguments.
#pragma once

#include <cstdint>

#include "pc/memory.h"

namespace video {

extern uint16_t VideoSegment;   // 0xA000, never changed
extern uint16_t TargetSegment;  // 0xA000, where every operation here reads and writes
extern uint8_t PenColour;

inline uint16_t ScreenOffset(uint16_t x, uint16_t y) {
  return uint16_t((y << 6) + (y << 8) + x);
}
inline void PutPixel(uint16_t x, uint16_t y, uint8_t colour) {
  pc::memory[pc::Linear(TargetSegment, ScreenOffset(x, y))] = colour;
}
inline int16_t GetPixel(uint16_t x, uint16_t y) {
  return pc::memory[pc::Linear(TargetSegment, ScreenOffset(x, y))];
}

// The first 64,000 offsets to 0; the hidden rest of the window, the palette and the mode
// stay. Called by every screen that starts from black.
void ClearScreen();
// Both end points included, drawn from the end with the smaller y, so the pixels do not
// depend on the order of the points; the colour is kept in PenColour. Called for the border
// and the starting worm.
void DrawLine(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);

// Not used by the game; kept whole, as the machine's own routines. The boxes and blocks
// step rows by 320 from (x, y) and read or write a buffer of rows one after another.
// x2 - x1 bytes of each row from y1 to y2; needs y1 <= y2 and x1 <= x2.
void FillBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);
// width bytes of each row, screen to buffer; width 0 copies nothing, rows 0 counts as 1.
void GetBlock(uint16_t x, uint16_t y, uint16_t width, uint16_t rows, uint8_t* buffer);
// The reverse of GetBlock, by the same rules.
void PutBlock(uint16_t x, uint16_t y, uint16_t width, uint16_t rows, const uint8_t* buffer);
// As PutBlock, but a buffer byte equal to transparent leaves the pixel under it.
void PutBlockMasked(uint16_t x, uint16_t y, uint16_t width, uint16_t rows, uint8_t transparent,
                    const uint8_t* buffer);
// One DAC entry through the ports: the index to 0x3C7 (reading) or 0x3C8 (writing), then
// red, green and blue through 0x3C9.
void GetDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// Waits while a vertical retrace is in progress (port 0x3DA, bit 3), never for the next.
void WaitRetraceEnd();
// The BIOS's mode switch (INT 10h, AH 0), as SetVideoMode.
void SetModeDirect(uint8_t mode);

// For tests: the module's state as at load.
void ResetFrameBuffer();

}  // namespace video
