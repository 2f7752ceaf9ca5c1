// The picture loader asks the file's size once and reads the file in chunks of one heap
// block from its start, each read sized so that it never looks past the end: a file of up to
// 65,521 bytes is one read, header, image data, marker and palette together. The decoder's
// state (the output offset, a run byte still waiting for its value) is passed from chunk to
// chunk, so a chunk may end anywhere in the stream.
#include "video/pcx.h"

#include <algorithm>
#include <array>

#include "pc/dos.h"
#include "runtime/byte_file.h"
#include "runtime/heap.h"
#include "runtime/services.h"

namespace video {

uint16_t PcxSegment = 0;
ShortText<79> PcxFileName;
uint8_t PcxError = 0;
uint16_t PcxOpenFailure = 0;
Palette PcxPalette = ReservePalette();
pc::Registers RegisterRecord;

namespace {

constexpr uint16_t ReadBufferSize = 65521;  // the largest block the heap hands out
constexpr uint8_t LeastVersion = 5;
constexpr int32_t PaletteAndMarker = 769;
constexpr int64_t DataStart = 128;
constexpr uint8_t PaletteMarker = 12;
constexpr uint8_t RunMark = 0xC0;
constexpr int16_t NoRun = -1;

struct DecoderState {
  uint16_t offset = 0;
  int16_t pendingRun = NoRun;  // count of a run byte whose value has not come yet
};

// The output window through one host pointer: the segment's 64 KiB lie whole below 1 MiB,
// as the frame buffer's always do.
struct DirectWindow {
  uint8_t* base;
  void Put(uint16_t offset, uint8_t value) const { base[offset] = value; }
  // Split where the 16-bit offset wraps to 0.
  void Fill(uint16_t offset, uint16_t count, uint8_t value) const {
    const uint32_t before = std::min<uint32_t>(count, 0x10000u - offset);
    std::fill_n(base + offset, before, value);
    std::fill_n(base, count - before, value);
  }
};

// A segment near the top of memory: each address wraps on its own.
struct WrappingWindow {
  uint16_t segment;
  void Put(uint16_t offset, uint8_t value) const { pc::Byte(segment, offset) = value; }
  void Fill(uint16_t offset, uint16_t count, uint8_t value) const {
    for (uint16_t i = 0; i < count; ++i) pc::Byte(segment, uint16_t(offset + i)) = value;
  }
};

// The offset is a local here, not a member: a byte stored through the window may alias any
// object, so a member would be reloaded around every pixel.
template <typename Window>
void DecodeCodes(const Window& window, const uint8_t* code, const uint8_t* const end, DecoderState& state) {
  uint16_t offset = state.offset;
  if (code != end && state.pendingRun != NoRun) {
    // A count of 0 still uses up its value byte.
    const uint16_t count = uint16_t(state.pendingRun);
    window.Fill(offset, count, *code++);
    offset = uint16_t(offset + count);
    state.pendingRun = NoRun;
  }
  while (code != end) {
    if (*code < RunMark) {
      window.Put(offset++, *code++);
    } else if (end - code >= 2) {
      const uint16_t count = uint16_t(*code - RunMark);
      window.Fill(offset, count, code[1]);
      offset = uint16_t(offset + count);
      code += 2;
    } else {
      // The run's value comes first in the next chunk.
      state.pendingRun = int16_t(*code++ - RunMark);
    }
  }
  state.offset = offset;
}

void DecodeChunk(const uint8_t* code, const uint8_t* end, DecoderState& state) {
  const uint32_t base = pc::Linear(PcxSegment, 0);
  if (base + 0x10000u <= pc::MemorySize) {
    DecodeCodes(DirectWindow{&pc::memory[base]}, code, end, state);
  } else {
    DecodeCodes(WrappingWindow{PcxSegment}, code, end, state);
  }
}

void CloseAndFree(runtime::ByteFile& file, uint8_t* buffer) {
  runtime::CloseByteFile(file);
  runtime::FreeBlock(buffer, ReadBufferSize);
}

// Reads the next chunk: no further than the end of the file, so the read is one host read.
uint16_t ReadChunk(runtime::ByteFile& file, std::span<uint8_t> buffer, uint32_t position, uint32_t size) {
  const uint32_t left = size > position ? size - position : 0;
  return runtime::ReadBytesUpTo(file, buffer.first(std::min<uint32_t>(left, ReadBufferSize)));
}

// A read fault, or a file another program holds for a moment, may pass: one more try can
// spare the game just played, whose score is saved after the game-over picture.
bool OpenPicture(runtime::ByteFile& file, std::string_view name) {
  for (int attempt = 0;; ++attempt) {
    if (runtime::OpenByteFile(file, name)) {
      PcxOpenFailure = 0;
      return true;
    }
    PcxOpenFailure = runtime::DosFailureCode(pc::dos::error::ReadFault);
    const bool mayPass = PcxOpenFailure == pc::dos::error::ReadFault ||
                         PcxOpenFailure == pc::dos::error::SharingViolation ||
                         PcxOpenFailure == pc::dos::error::LockViolation;
    if (!mayPass || attempt > 0) return false;
  }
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
  if (!OpenPicture(file, name.substr(0, 79))) {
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

  const uint32_t size = runtime::ByteFileSize(file);
  uint32_t position = 0;  // where the chunk in the buffer starts in the file
  uint16_t length = ReadChunk(file, chunk, position, size);
  if (length < 2) {
    // Too short for the version byte: this read meets the end and stops the program.
    std::array<uint8_t, 2> header{};
    runtime::ReadBytesExactly(file, header);
  }
  if (buffer[1] < LeastVersion) {
    PcxError = 1;
    CloseAndFree(file, buffer);
    return;
  }
  PcxError = 0;

  // The image data are the bytes from 128 up to the marker.
  const int32_t dataEnd = int32_t(size) - PaletteAndMarker;
  DecoderState decoder;
  while (true) {
    const int64_t chunkEnd = int64_t(position) + length;
    const int64_t from = std::max<int64_t>(position, DataStart);
    const int64_t to = std::min<int64_t>(chunkEnd, dataEnd);
    if (from < to) DecodeChunk(buffer + (from - position), buffer + (to - position), decoder);
    if (length == 0 || chunkEnd >= dataEnd) break;
    position += length;
    length = ReadChunk(file, chunk, position, size);
  }

  // The marker and the palette, from the last chunk when it holds them; else from the file.
  // A file too short for a marker puts dataEnd before its start: the seek goes past the end
  // and the read comes back short, which stops the program.
  const bool tailInChunk = dataEnd >= int64_t(position) && int64_t(position) + length == int64_t(size);
  const uint8_t* const tail = tailInChunk ? buffer + (dataEnd - int64_t(position)) : nullptr;
  std::array<uint8_t, 1> marker{};
  if (tail != nullptr) {
    marker[0] = tail[0];
  } else {
    runtime::SeekByteFile(file, uint32_t(dataEnd));
    runtime::ReadBytesExactly(file, marker);
  }
  if (marker[0] != PaletteMarker) {
    PcxError = 1;
    CloseAndFree(file, buffer);
    return;
  }
  PcxError = 0;

  const std::span<uint8_t, 768> palette = PcxPalette.Bytes();
  if (tail != nullptr) {
    std::copy_n(tail + 1, palette.size(), palette.begin());
  } else {
    runtime::ReadBytesExactly(file, palette);
  }
  for (uint8_t& value : palette) value = uint8_t(value >> 2);
  CloseAndFree(file, buffer);
}

Palette ReservePalette() { return Palette{pc::ReserveProgramData(768)}; }

void ResetPcx() {
  PcxSegment = 0;
  PcxFileName = ShortText<79>{};
  PcxError = 0;
  PcxOpenFailure = 0;
  std::fill(PcxPalette.Bytes().begin(), PcxPalette.Bytes().end(), uint8_t{0});
  RegisterRecord = pc::Registers{};
}

}  // namespace video
