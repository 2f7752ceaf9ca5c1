// The video BIOS's 8 x 8 character font: 256 glyphs of code page 437, 8 bytes each, one
// byte per pixel row from the top, the most significant bit the leftmost pixel.
// It lives in the video ROM at FontSegment:FontOffset, where INT 10h AX=1130h points;
// the console and the text renderer read it there, pc::ResetMachine lays it in.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

inline constexpr uint16_t FontSegment = 0xC000;
inline constexpr uint16_t FontOffset = 0x0100;

extern const std::array<uint8_t, 256 * 8> Font8x8;

}  // namespace pc
