// The frame buffer operations work on 16-bit offsets inside TargetSegment: a unit that is
// stored at 65,535 has its upper bytes at 0, 1, ..., as the offset register wraps.
// Wide transfers (32 bits when CpuClass is 7 or more, else 16) only change how many bytes
// move at a time; the bytes that land are the same.
#include "video/frame_buffer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "pc/bios.h"
#include "pc/vga.h"
#include "runtime/setup.h"

namespace video {

uint16_t VideoSegment = 0xA000;
uint16_t TargetSegment = 0xA000;
uint8_t PenColour = 0;

namespace {

constexpr uint16_t RowBytes = 320;
constexpr uint16_t ShownBytes = 64000;
constexpr uint8_t FirstThirtyTwoBitClass = 7;

constexpr uint16_t DacReadIndexPort = 0x3C7;
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;
constexpr uint16_t InputStatusPort = 0x3DA;
constexpr uint8_t VerticalRetrace = 0x08;

bool ThirtyTwoBit() { return runtime::CpuClass >= FirstThirtyTwoBitClass; }

uint8_t& At(uint16_t offset) { return pc::Byte(TargetSegment, offset); }

// size bytes from the screen at offset to host memory, or back.
void ScreenToHost(uint16_t offset, uint8_t* to, uint16_t size) {
  for (uint16_t i = 0; i < size; ++i) to[i] = At(uint16_t(offset + i));
}
void HostToScreen(const uint8_t* from, uint16_t offset, uint16_t size) {
  for (uint16_t i = 0; i < size; ++i) At(uint16_t(offset + i)) = from[i];
}

// count bytes of value from offset rightwards, the offset wrapping in 16 bits.
void Fill(uint16_t offset, uint32_t count, uint8_t value) {
  while (count > 0) {
    const uint32_t piece = std::min<uint32_t>(count, 0x10000u - offset);
    std::fill_n(&At(offset), piece, value);
    offset = uint16_t(offset + piece);
    count -= piece;
  }
}

// One row of a block copy in the unit the processor class allows, then the odd bytes.
template <bool ToScreen>
void CopyRow(uint16_t offset, std::conditional_t<ToScreen, const uint8_t*, uint8_t*> buffer,
             uint16_t width) {
  const uint16_t unit = ThirtyTwoBit() ? 4 : 2;
  uint16_t done = 0;
  for (uint16_t n = width / unit; n > 0; --n, done = uint16_t(done + unit)) {
    if constexpr (ToScreen) {
      HostToScreen(buffer + done, uint16_t(offset + done), unit);
    } else {
      ScreenToHost(uint16_t(offset + done), buffer + done, unit);
    }
  }
  for (; done < width; ++done) {
    if constexpr (ToScreen) {
      At(uint16_t(offset + done)) = buffer[done];
    } else {
      buffer[done] = At(uint16_t(offset + done));
    }
  }
}

template <bool ToScreen>
void CopyBlock(uint16_t x, uint16_t y, uint16_t width, uint16_t rows,
               std::conditional_t<ToScreen, const uint8_t*, uint8_t*> buffer) {
  if (width == 0) return;
  if (rows == 0) rows = 1;
  uint16_t p = uint16_t(y * RowBytes + x);
  for (; rows > 0; --rows) {
    CopyRow<ToScreen>(p, buffer, width);
    p = uint16_t(p + RowBytes);
    buffer += width;
  }
}

}  // namespace

void ClearScreen() {
  // The 64,000 shown bytes lie inside the segment, so the stores never wrap.
  uint8_t* screen = &At(0);
  if (ThirtyTwoBit()) {
    const uint32_t zero = 0;
    for (uint16_t i = 0; i < ShownBytes / 4; ++i) std::memcpy(screen + 4 * i, &zero, 4);
  } else {
    const uint16_t zero = 0;
    for (uint16_t i = 0; i < ShownBytes / 2; ++i) std::memcpy(screen + 2 * i, &zero, 2);
  }
}

void DrawLine(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
  PenColour = colour;
  // Drawing always starts at the end with the smaller y, so a line's pixels do not
  // depend on the order of its end points.
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const uint16_t dy = uint16_t(y2 - y1);
  const int16_t dx = int16_t(x2 - x1);
  const uint16_t xStep = dx < 0 ? uint16_t(0xFFFF) : uint16_t(1);
  const uint16_t adx = dx < 0 ? uint16_t(-uint16_t(dx)) : uint16_t(dx);

  if (dy == 0) {
    // One block fill from the left end, whichever end was given first.
    const uint16_t left = dx < 0 ? x2 : x1;
    Fill(uint16_t(y1 * RowBytes + left), uint32_t(adx) + 1, PenColour);
    return;
  }
  uint16_t offset = uint16_t(y1 * RowBytes + x1);
  if (adx == 0) {
    for (uint32_t n = uint32_t(dy) + 1; n > 0; --n, offset = uint16_t(offset + RowBytes)) {
      At(offset) = PenColour;
    }
    return;
  }

  // A diagonal (|dx| = dy) is x-major. The error term lives in a 16-bit register.
  const bool xMajor = adx >= dy;
  const uint16_t major = xMajor ? adx : dy;
  const uint16_t minor = xMajor ? dy : adx;
  const uint16_t majorStep = xMajor ? xStep : RowBytes;
  const uint16_t minorStep = xMajor ? RowBytes : xStep;
  const int16_t bothStepsGain = int16_t(2 * (minor - major));
  const int16_t majorOnlyGain = int16_t(2 * minor);
  int16_t e = int16_t(2 * minor - major);
  for (uint32_t n = uint32_t(major) + 1; n > 0; --n) {
    At(offset) = PenColour;
    offset = uint16_t(offset + majorStep);
    if (e >= 0) {
      offset = uint16_t(offset + minorStep);
      e = int16_t(e + bothStepsGain);
    } else {
      e = int16_t(e + majorOnlyGain);
    }
  }
}

void FillBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
  const uint16_t count = uint16_t(x2 - x1);
  uint16_t rowStart = uint16_t(y1 * RowBytes + x1);
  for (uint32_t rows = uint32_t(uint16_t(y2 - y1)) + 1; rows > 0; --rows) {
    // Pairs of bytes, then the odd one.
    uint16_t p = rowStart;
    for (uint16_t pairs = count / 2; pairs > 0; --pairs, p = uint16_t(p + 2)) {
      At(p) = colour;
      At(uint16_t(p + 1)) = colour;
    }
    if (count & 1) At(p) = colour;
    rowStart = uint16_t(rowStart + RowBytes);
  }
}

void GetBlock(uint16_t x, uint16_t y, uint16_t width, uint16_t rows, uint8_t* buffer) {
  CopyBlock<false>(x, y, width, rows, buffer);
}

void PutBlock(uint16_t x, uint16_t y, uint16_t width, uint16_t rows, const uint8_t* buffer) {
  CopyBlock<true>(x, y, width, rows, buffer);
}

void PutBlockMasked(uint16_t x, uint16_t y, uint16_t width, uint16_t rows, uint8_t transparent,
                    const uint8_t* buffer) {
  if (width == 0) return;
  if (rows == 0) rows = 1;
  uint16_t p = uint16_t(y * RowBytes + x);
  for (; rows > 0; --rows) {
    for (uint16_t i = 0; i < width; ++i) {
      if (buffer[i] != transparent) At(uint16_t(p + i)) = buffer[i];
    }
    p = uint16_t(p + RowBytes);
    buffer += width;
  }
}

void GetDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  pc::vga::OutByte(DacReadIndexPort, index);
  red = pc::vga::InByte(DacDataPort);
  green = pc::vga::InByte(DacDataPort);
  blue = pc::vga::InByte(DacDataPort);
}

void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  pc::vga::OutByte(DacWriteIndexPort, index);
  pc::vga::OutByte(DacDataPort, red);
  pc::vga::OutByte(DacDataPort, green);
  pc::vga::OutByte(DacDataPort, blue);
}

// Waits only for a retrace in progress to end, never for the next to begin. The stand-in
// PC raises no interrupts of its own, so there is no interrupt flag to clear around the
// polling: nothing can come between two reads of the status register.
void WaitRetraceEnd() {
  while (pc::vga::InByte(InputStatusPort) & VerticalRetrace) {
  }
}

void SetModeDirect(uint8_t mode) {
  pc::Registers registers;
  registers.ax = mode;  // AH 00h: set mode
  pc::Interrupt(0x10, registers);
}

void ResetFrameBuffer() {
  VideoSegment = 0xA000;
  TargetSegment = 0xA000;
  PenColour = 0;
}

}  // namespace video
