/*
 * Wraps a DOS handle in ByteFile so that callers need no error checks once a file is open: a step
 * that fails ends the program through StopWithFailure, which does not return. Each service after
 * the open checks the open flag first, and seeks and reads then go through SeekOrStop and
 * ReadOrStop. Every service passes its own location code down, so a report names the service
 * called and not the shared helper.
 */
#include "runtime/byte_file.h"

#include <algorithm>

#include "pc/dos.h"
#include "runtime/services.h"
#include "runtime/stop.h"

namespace runtime {
namespace {

using namespace pc::dos::error;

void RequireOpen(const ByteFile& file, uint16_t where) {
  if (!file.open) StopWithFailure(failure::FileNotOpen, where);
}

uint32_t SeekOrStop(ByteFile& file, pc::dos::SeekFrom from, int32_t offset, uint16_t where) {
  uint32_t position = 0;
  if (!pc::dos::Seek(file.handle, from, offset, position)) StopWithFailure(DosFailureCode(SeekError), where);
  return position;
}

// Where the file stands and how long it is; the position is left where it was.
struct Extent {
  uint32_t position = 0;
  uint32_t size = 0;
};
Extent Measure(ByteFile& file, uint16_t where) {
  Extent extent;
  extent.position = SeekOrStop(file, pc::dos::SeekFrom::Current, 0, where);
  extent.size = SeekOrStop(file, pc::dos::SeekFrom::End, 0, where);
  // Measuring has moved the file to its end; without this seek the caller's next read would find
  // no bytes.
  SeekOrStop(file, pc::dos::SeekFrom::Start, int32_t(extent.position), where);
  return extent;
}

uint16_t ReadOrStop(ByteFile& file, std::span<uint8_t> buffer, uint16_t where) {
  uint16_t count = 0;
  if (!pc::dos::Read(file.handle, buffer, count)) StopWithFailure(DosFailureCode(ReadFault), where);
  return count;
}

}  // namespace

bool OpenByteFile(ByteFile& file, std::string_view name) {
  uint16_t handle = 0;
  if (!pc::dos::Open(name, pc::dos::OpenRead, handle)) return false;
  file.handle = handle;
  file.open = true;
  return true;
}

uint32_t ByteFileSize(ByteFile& file) {
  RequireOpen(file, location::ByteFileSize);
  return Measure(file, location::ByteFileSize).size;
}

void SeekByteFile(ByteFile& file, uint32_t position) {
  RequireOpen(file, location::SeekByteFile);
  SeekOrStop(file, pc::dos::SeekFrom::Start, int32_t(position), location::SeekByteFile);
}

// One DOS read moves at most 65,535 bytes, so a larger buffer is filled only that far.
uint16_t ReadBytesUpTo(ByteFile& file, std::span<uint8_t> buffer) {
  RequireOpen(file, location::ReadBytesUpTo);
  return ReadOrStop(file, buffer.first(std::min<std::size_t>(buffer.size(), 0xFFFF)),
                    location::ReadBytesUpTo);
}

void ReadBytesExactly(ByteFile& file, std::span<uint8_t> buffer) {
  RequireOpen(file, location::ReadBytesExactly);
  // A buffer of 100,000 bytes takes two reads, 65,535 and then 34,465; an empty one takes none.
  while (!buffer.empty()) {
    std::span<uint8_t> part = buffer.first(std::min<std::size_t>(buffer.size(), 0xFFFF));
    if (ReadOrStop(file, part, location::ReadBytesExactly) < part.size()) {
      StopWithFailure(failure::ShortRead, location::ReadBytesExactly);
    }
    buffer = buffer.subspan(part.size());
  }
}

bool ByteFileAtEnd(ByteFile& file) {
  RequireOpen(file, location::ByteFileAtEnd);
  Extent extent = Measure(file, location::ByteFileAtEnd);
  // A seek may leave the position beyond the end, which counts as the end too.
  return extent.position >= extent.size;
}

void CloseByteFile(ByteFile& file) {
  RequireOpen(file, location::CloseByteFile);
  // The handle is copied out because the reset on the next line clears it; a second close then
  // stops with FileNotOpen.
  uint16_t handle = file.handle;
  file = ByteFile{};
  if (!pc::dos::Close(handle)) StopWithFailure(DosFailureCode(InvalidHandle), location::CloseByteFile);
}

}  // namespace runtime
