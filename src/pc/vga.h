// The VGA adapter: the display mode, the DAC, the text cursor and attribute, and the ports.
// The BIOS video calls and the console set it; the renderer reads it for every frame shown.
//
// Modes: 3 is 80 x 25 text at B800 (character byte, attribute byte per cell); 0x13 is
// 320 x 200 in 256 colours at A000, one byte per pixel through the DAC.
// The DAC holds 256 entries of red, green, blue, 6 bits each (0..63).
//   0x3C7 write: DAC read index    0x3C8 write: DAC write index
//   0x3C9 read/write: the next colour value, red then green then blue; after blue the
//         index moves on to the next entry (wrapping after 255)
//   0x3DA read: input status; bit 3 is set during vertical retrace
// Setting a mode clears that mode's display memory (the whole 64 KiB window for 0x13,
// blanks in attribute 7 for text), loads the default DAC and homes the cursor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc::vga {

inline constexpr uint8_t TextMode = 0x03;
inline constexpr uint8_t GraphicsMode = 0x13;
inline constexpr int TextColumns = 80;
inline constexpr int TextRows = 25;
inline constexpr int GraphicsWidth = 320;
inline constexpr int GraphicsHeight = 200;
// In mode 0x13 the BIOS console lays 8 x 8 cells over the picture: 40 x 25 of them.
inline constexpr int GraphicsColumns = 40;

// A 6-bit DAC value as the 8 bits a screen shows: (v << 2) | (v >> 4), so 63 becomes 255.
inline constexpr uint8_t DacTo8Bit(uint8_t v) { return uint8_t((v << 2) | (v >> 4)); }

// The sixteen colours of the text modes as DAC values (0..63), red, green, blue for each
// attribute colour 0..15. The low bits are the primaries at two thirds, bit 3 adds a third to
// all three; colour 6 is brown, not dark yellow. Mode 13h's power-on palette starts with them.
inline constexpr std::array<uint8_t, 48> TextColours = [] {
  std::array<uint8_t, 48> colours{};
  for (size_t i = 0; i < 16; ++i) {
    const int bright = (i & 8) ? 21 : 0;
    colours[i * 3] = uint8_t(((i & 4) ? 42 : 0) + bright);
    colours[i * 3 + 1] = uint8_t(i == 6 ? 21 : ((i & 2) ? 42 : 0) + bright);
    colours[i * 3 + 2] = uint8_t(((i & 1) ? 42 : 0) + bright);
  }
  return colours;
}();

struct Cursor {
  int col = 0;  // from 0
  int row = 0;  // from 0
};

uint8_t Mode();
// Modes other than 3 and 0x13 are ignored. clear_memory false keeps display memory as it
// is (INT 10h with bit 7 of AL set).
void SetMode(uint8_t mode, bool clear_memory = true);

std::array<uint8_t, 768>& Dac();
const std::array<uint8_t, 768>& DefaultDac(uint8_t mode);

Cursor GetCursor();
void SetCursor(Cursor cursor);
// Columns and rows of the console in the current mode (80 x 25 or 40 x 25).
int ConsoleColumns();

uint8_t TextAttribute();
void SetTextAttribute(uint8_t attribute);

void OutByte(uint16_t port, uint8_t value);
uint8_t InByte(uint16_t port);

// Mode 3 at start, default DAC, cursor home, attribute 7, cleared text screen.
void ResetVga();

}  // namespace pc::vga
