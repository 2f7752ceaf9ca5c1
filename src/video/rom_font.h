// Text in graphics modes, drawn with the video BIOS's 8 x 8 font.
#pragma once

#include <cstdint>
#include <string_view>

namespace video {

extern uint16_t fontSegment;
extern uint16_t fontOffset;

// Asks the BIOS (INT 10h AX=1130h, BH=1) where the 8 x 8 graphics font lies.
void FetchRomFont();

// Draws text into the 65,536-byte window at segment target: character i (from 1) covers
// columns x + 8i to x + 8i + 7 and rows y to y + 7; only lit glyph pixels are written,
// at 16-bit wrapping offsets.
void DrawText(int16_t x, int16_t y, std::string_view text, uint16_t target, uint8_t colour);

void ResetRomFont();

}  // namespace video
