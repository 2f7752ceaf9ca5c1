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

void ClearScreen();
void DrawLine(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);

void FillBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);
void GetBlock(uint16_t x, uint16_t y, uint16_t width, uint16_t rows, uint8_t* buffer);
void PutBlock(uint16_t x, uint16_t y, uint16_t width, uint16_t rows, const uint8_t* buffer);
void PutBlockMasked(uint16_t x, uint16_t y, uint16_t width, uint16_t rows, uint8_t transparent,
                    const uint8_t* buffer);
void GetDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void WaitRetraceEnd();
void SetModeDirect(uint8_t mode);

void ResetFrameBuffer();

}  // namespace video
