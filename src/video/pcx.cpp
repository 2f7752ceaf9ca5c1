// The picture loader reads a PCX file with four kinds of read only: the 2-byte header, the
// image data in chunks of one heap block, the marker byte and the 768-byte palette. The
// decoder's state (a run byte still waiting for its value, the output offset) lives here
// between chunks, so a chunk may end anywhere in the stream.
#include "video/pcx.h"

#include <algorithm>
#include <array>

#include "runtime/byte_file.h"
#include "runtime/heap.h"

namespace video {

uint16_t PcxSegment = 0;
ShortText<79> PcxFileName;
uint8_t PcxError = 0;
Palette PcxPalette = ReservePalette();
pc::Registers RegisterRecord;

namespace {

constexpr uint16_t ReadBufferSize = 65521;  // the largest block the heap hands out
constexpr uint8_t LeastVersion = 5;
constexpr int32_t PaletteAndMarker = 769;
constexpr uint32_t DataStart = 128;
constexpr uint8_t PaletteMarker = 12;
constexpr uint8_t RunMark = 0xC0;
constexpr int16_t NoRun = -1;

int16_t PendingRun = NoRun;  // count of a run byte whose value has not come yet
uint16_t OutputOffset = 0;
uint16_t ChunkLength = 0;

// The output window as one host pointer when the segment lies whole below 1 MiB (always so
// for the frame buffer), else nothing and the slow path wraps each address.
uint8_t* WindowBase() {
  const uint32_t base = pc::Linear(PcxSegment, 0);
  return base + 0x10000u <= pc::MemorySize ? &pc::memory[base] : nullptr;
}

void Put(uint8_t* window, uint8_t value) {
  if (window) {
    window[OutputOffset] = value;
  } else {
    pc::Byte(PcxSegment, OutputOffset) = value;
  }
  ++OutputOffset;
}

// A run as one fill, split where the 16-bit output offset wraps to 0.
void PutRun(uint8_t* window, uint16_t count, uint8_t value) {
  while (count > 0) {
    const uint16_t piece = uint16_t(std::min<uint32_t>(count, 0x10000u - OutputOffset));
    if (window) {
      std::fill_n(window + OutputOffset, piece, value);
    } else {
      for (uint16_t i = 0; i < piece; ++i) pc::Byte(PcxSegment, uint16_t(OutputOffset + i)) = value;
    }
    OutputOffset = uint16_t(OutputOffset + piece);
    count = uint16_t(count - piece);
  }
}

void DecodeChunk(const uint8_t* chunk) {
  uint8_t* const window = WindowBase();
  const uint8_t* code = chunk;
  const uint8_t* const end = chunk + ChunkLength;
  if (code != end && PendingRun != NoRun) {
    // A count of 0 still uses up its value byte.
    PutRun(window, uint16_t(PendingRun), *code++);
    PendingRun = NoRun;
  }
  while (code != end) {
    if (*code < RunMark) {
      Put(window, *code++);
    } else if (end - code >= 2) {
      PutRun(window, uint16_t(*code - RunMark), code[1]);
      code += 2;
    } else {
      // The run's value comes first in the next chunk.
      PendingRun = int16_t(*code++ - RunMark);
    }
  }
}

void CloseAndFree(runtime::ByteFile& file, uint8_t* buffer) {
  runtime::CloseByteFile(file);
  runtime::FreeBlock(buffer, ReadBufferSize);
}

}  // namespace

void InitPcx() { PcxSegment = 0xA000; }

void SetVideoMode(uint8_t mode) {
  RegisterRecord.ax = mode;  // AH 00h; bit 7 of the mode clear, so display memory is cleared
  pc::Interrupt(0x10, RegisterRecord);
}

void SetPalette(const Palette& palette) {
  RegisterRecord.ax = 0x1012;  // set a block of DAC registers
  RegisterRecord.bx = 0;
  RegisterRecord.cx = 256;
  RegisterRecord.es = palette.address.segment;
  RegisterRecord.dx = palette.address.offset;
  pc::Interrupt(0x10, RegisterRecord);
}

void LoadPcx(std::string_view name) {
  runtime::ByteFile file;
  if (!runtime::OpenByteFile(file, name.substr(0, 79))) {
    PcxError = 1;
    return;
  }
  PcxError = 0;
  uint8_t* const buffer = runtime::AllocateBlock(ReadBufferSize);
  if (buffer == nullptr) {
    // The heap-error policy gives an empty pointer rather than stopping; the picture
    // cannot be decoded, and PcxError is the only way to say so.
    runtime::CloseByteFile(file);
    PcxError = 1;
    return;
  }
  const std::span<uint8_t> chunk(buffer, ReadBufferSize);

  std::array<uint8_t, 2> header{};
  runtime::ReadBytesExactly(file, header);
  if (header[1] < LeastVersion) {
    PcxError = 1;
    CloseAndFree(file, buffer);
    return;
  }
  PcxError = 0;

  const int32_t dataEnd = int32_t(runtime::ByteFileSize(file)) - PaletteAndMarker;
  runtime::SeekByteFile(file, DataStart);
  int32_t position = int32_t(DataStart);
  PendingRun = NoRun;
  OutputOffset = 0;
  do {
    const uint16_t n = runtime::ReadBytesUpTo(file, chunk);
    position += n;
    if (position > dataEnd) {
      const int32_t before = int32_t(n) - (position - dataEnd);
      ChunkLength = before > 0 ? uint16_t(before) : 0;
    } else {
      ChunkLength = n;
    }
    DecodeChunk(buffer);
  } while (!runtime::ByteFileAtEnd(file) && position < dataEnd);

  // A file too short for a marker puts dataEnd before its start: the seek goes past the
  // end and the read below comes back short, which stops the program.
  runtime::SeekByteFile(file, uint32_t(dataEnd));
  std::array<uint8_t, 1> marker{};
  runtime::ReadBytesExactly(file, marker);
  if (marker[0] != PaletteMarker) {
    PcxError = 1;
    CloseAndFree(file, buffer);
    return;
  }
  PcxError = 0;

  const std::span<uint8_t, 768> palette = PcxPalette.Bytes();
  runtime::ReadBytesExactly(file, palette);
  for (uint8_t& value : palette) value = uint8_t(value >> 2);
  CloseAndFree(file, buffer);
}

Palette ReservePalette() { return Palette{pc::ReserveProgramData(768)}; }

void ResetPcx() {
  PcxSegment = 0;
  PcxFileName = ShortText<79>{};
  PcxError = 0;
  std::fill(PcxPalette.Bytes().begin(), PcxPalette.Bytes().end(), uint8_t{0});
  RegisterRecord = pc::Registers{};
  PendingRun = NoRun;
  OutputOffset = 0;
  ChunkLength = 0;
}

}  // namespace video
