// PCX pictures (320 x 200, 256 colours, version 5) decoded straight into the frame buffer,
// and the two BIOS video services the game needs: the mode and the whole DAC.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pc/bios.h"
#include "pc/memory.h"
#include "pc/vga.h"
#include "runtime/short_text.h"

namespace video {

// 256 entries of red, green, blue, 0..63, in the program's data segment: the BIOS reads a
// palette by its address.
struct Palette {
  pc::FarPtr address;
  std::span<uint8_t, 768> Bytes() const { return std::span<uint8_t, 768>(address.Host(), 768); }
};

extern uint16_t PcxSegment;
extern ShortText<79> PcxFileName;
extern uint8_t PcxError;
// The DOS code of the last LoadPcx's failed open, 0 when its open succeeded: what the
// program names after a "File error!".
extern uint16_t PcxOpenFailure;
extern Palette PcxPalette;
extern pc::Registers RegisterRecord;

// Sets PcxSegment to 0xA000. Once at start-up.
void InitPcx();

// The BIOS video modes the game sets: 80 x 25 text, and 320 x 200 in 256 colours.
inline constexpr uint8_t TextMode = pc::vga::TextMode;
inline constexpr uint8_t GraphicsMode = pc::vga::GraphicsMode;

void SetVideoMode(uint8_t mode);
void SetPalette(const Palette& palette);

// Loads the picture named by the first 79 characters of name. PcxError 1: not loaded.
void LoadPcx(std::string_view name);

// A palette in the program's data segment, reserved once per call site.
Palette ReservePalette();

void ResetPcx();

}  // namespace video
