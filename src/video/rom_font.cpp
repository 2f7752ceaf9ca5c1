// Text drawn with the video BIOS's 8 x 8 font, wherever the BIOS says it lies.
#include "video/rom_font.h"

#include "pc/bios.h"
#include "pc/memory.h"

namespace video {

uint16_t fontSegment = 0;
uint16_t fontOffset = 0;

namespace {
constexpr uint16_t RowBytes = 320;
constexpr uint16_t GlyphBytes = 8;
}  // namespace

void FetchRomFont() {
  pc::Registers registers;
  registers.ax = 0x1130;  // get font information
  registers.bx = 0x0100;  // BH 1: the graphics characters behind vector 43h
  pc::Interrupt(0x10, registers);
  fontSegment = registers.es;
  fontOffset = registers.bp;
}

// The first character stands at x + 8: the column counts from 1 with the text's own
// places. Offsets are 16 bits, so what runs past the window's end reappears at its top.
void DrawText(int16_t x, int16_t y, std::string_view text, uint16_t target, uint8_t colour) {
  for (std::size_t i = 1; i <= text.size(); ++i) {
    const uint8_t code = uint8_t(text[i - 1]);
    const uint16_t glyph = uint16_t(fontOffset + GlyphBytes * code);
    const uint16_t left = uint16_t(std::size_t(uint16_t(x)) + GlyphBytes * i);
    for (uint16_t r = 0; r < GlyphBytes; ++r) {
      const uint8_t bits = pc::Byte(fontSegment, uint16_t(glyph + r));
      const uint16_t rowStart = uint16_t(uint16_t(y + r) * RowBytes + left);
      for (uint16_t k = 0; k < 8; ++k) {
        if (bits & (0x80 >> k)) pc::Byte(target, uint16_t(rowStart + k)) = colour;
      }
    }
  }
}

void ResetRomFont() {
  fontSegment = 0;
  fontOffset = 0;
}

}  // namespace video
