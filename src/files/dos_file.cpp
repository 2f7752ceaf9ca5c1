// Every operation clears lastError, makes its DOS calls and, when one fails, asks DOS for
// the extended error information at once, before any other call could replace it.
#include "files/dos_file.h"

#include <span>
#include <string_view>

#include "pc/dos.h"

namespace files {
namespace {

using pc::dos::SeekFrom;

// The answer of function 59h into the record; the result of a failed operation is 0.
template <typename Result = uint16_t>
Result Failed(DosFile& file) {
  const pc::dos::ExtendedError error = pc::dos::GetExtendedError();
  file.lastError = error.code;
  file.errorClass = error.errorClass;
  file.errorAction = error.action;
  file.errorLocus = error.locus;
  return Result{0};
}

// DOS takes a name as the address of its first character and reads up to a zero, which is
// stored right after the name, in the record: a name of the full 128 characters has its
// zero in nameEnd.
std::string_view NameForDos(DosFile& file) {
  if (file.name.length < file.name.capacity) {
    file.name.chars[file.name.length] = '\0';
  } else {
    file.nameEnd = 0;
  }
  return file.name.View();
}

uint32_t SeekTo(DosFile& file, SeekFrom from, int32_t offset) {
  file.lastError = 0;
  uint32_t position = 0;
  if (!pc::dos::Seek(file.handle, from, offset, position)) return Failed<uint32_t>(file);
  return position;
}

}  // namespace

uint16_t DosCreate(DosFile& file, uint16_t attributes) {
  file.lastError = 0;
  uint16_t handle = 0;
  if (!pc::dos::Create(NameForDos(file), attributes, handle)) return Failed(file);
  file.handle = handle;
  return handle;
}

uint16_t DosCreateNew(DosFile& file, uint16_t attributes) {
  file.lastError = 0;
  uint16_t handle = 0;
  if (!pc::dos::CreateNew(NameForDos(file), attributes, handle)) return Failed(file);
  file.handle = handle;
  return handle;
}

uint16_t DosOpen(DosFile& file, uint8_t mode) {
  file.lastError = 0;
  uint16_t handle = 0;
  if (!pc::dos::Open(NameForDos(file), mode, handle)) return Failed(file);
  file.handle = handle;
  return handle;
}

void DosClose(DosFile& file) {
  file.lastError = 0;
  if (!pc::dos::Close(file.handle)) Failed(file);
}

uint16_t DosRead(DosFile& file, void* buffer, uint16_t count) {
  file.lastError = 0;
  uint16_t done = 0;
  if (!pc::dos::Read(file.handle, std::span(static_cast<uint8_t*>(buffer), count), done)) return Failed(file);
  return done;
}

// No byte at the end of the file counts as a failure here, with whatever DOS answers
// when asked why (which may be 0).
uint8_t DosReadByte(DosFile& file) {
  file.lastError = 0;
  uint8_t value = 0;
  uint16_t done = 0;
  if (!pc::dos::Read(file.handle, std::span(&value, 1), done) || done == 0) return Failed<uint8_t>(file);
  return value;
}

uint16_t DosWrite(DosFile& file, const void* buffer, uint16_t count) {
  file.lastError = 0;
  uint16_t done = 0;
  if (!pc::dos::Write(file.handle, std::span(static_cast<const uint8_t*>(buffer), count), done)) {
    return Failed(file);
  }
  return done;
}

// The count DOS reports: 1, or 0 when a full disk took nothing.
uint16_t DosWriteByte(DosFile& file, uint8_t value) {
  file.lastError = 0;
  uint16_t done = 0;
  if (!pc::dos::Write(file.handle, std::span<const uint8_t>(&value, 1), done)) return Failed(file);
  return done;
}

uint32_t DosSeekEnd(DosFile& file) { return SeekTo(file, SeekFrom::End, 0); }
uint32_t DosRewind(DosFile& file) { return SeekTo(file, SeekFrom::Start, 0); }
uint32_t DosSeek(DosFile& file, uint32_t position) { return SeekTo(file, SeekFrom::Start, int32_t(position)); }
uint32_t DosSeekFromEnd(DosFile& file, int32_t offset) { return SeekTo(file, SeekFrom::End, offset); }
uint32_t DosSeekFromCurrent(DosFile& file, int32_t offset) { return SeekTo(file, SeekFrom::Current, offset); }

// A write of no bytes makes the file end where the handle stands.
void DosTruncate(DosFile& file, uint32_t position) {
  file.lastError = 0;
  uint32_t reached = 0;
  if (!pc::dos::Seek(file.handle, SeekFrom::Start, int32_t(position), reached)) {
    Failed(file);
    return;
  }
  uint16_t done = 0;
  if (!pc::dos::Write(file.handle, std::span<const uint8_t>(), done)) Failed(file);
}

void DosCommit(DosFile& file) {
  file.lastError = 0;
  if (!pc::dos::Commit(file.handle)) Failed(file);
}

void DosLock(DosFile& file, uint32_t offset, uint32_t length) {
  file.lastError = 0;
  if (!pc::dos::Lock(file.handle, offset, length)) Failed(file);
}

void DosUnlock(DosFile& file, uint32_t offset, uint32_t length) {
  file.lastError = 0;
  if (!pc::dos::Unlock(file.handle, offset, length)) Failed(file);
}

uint32_t DosFilePos(DosFile& file) { return SeekTo(file, SeekFrom::Current, 0); }

uint32_t DosFileSize(DosFile& file) {
  file.lastError = 0;
  uint32_t position = 0;
  uint32_t size = 0;
  uint32_t back = 0;
  if (!pc::dos::Seek(file.handle, SeekFrom::Current, 0, position)) return Failed<uint32_t>(file);
  if (!pc::dos::Seek(file.handle, SeekFrom::End, 0, size)) return Failed<uint32_t>(file);
  if (!pc::dos::Seek(file.handle, SeekFrom::Start, int32_t(position), back)) return Failed<uint32_t>(file);
  return size;
}

// All three calls run whatever their outcome; the error fields end up as the last left
// them.
bool DosEndOfFile(DosFile& file) {
  file.lastError = 0;
  const uint32_t position = DosFilePos(file);
  const uint32_t size = DosFileSize(file);
  DosSeek(file, position);
  return position >= size;
}

uint16_t DosGetAttributes(DosFile& file) {
  file.lastError = 0;
  uint16_t attributes = 0;
  if (!pc::dos::GetAttributes(NameForDos(file), attributes)) return Failed(file);
  return attributes;
}

void DosSetAttributes(DosFile& file, uint16_t attributes) {
  file.lastError = 0;
  if (!pc::dos::SetAttributes(NameForDos(file), attributes)) Failed(file);
}

uint16_t DosGetTime(DosFile& file) {
  file.lastError = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  if (!pc::dos::GetTimeStamp(file.handle, time, date)) return Failed(file);
  return time;
}

uint16_t DosGetDate(DosFile& file) {
  file.lastError = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  if (!pc::dos::GetTimeStamp(file.handle, time, date)) return Failed(file);
  return date;
}

// DOS sets time and date together, so the half that stays is read first.
void DosSetTime(DosFile& file, uint16_t time) {
  file.lastError = 0;
  uint16_t oldTime = 0;
  uint16_t date = 0;
  if (!pc::dos::GetTimeStamp(file.handle, oldTime, date)) {
    Failed(file);
    return;
  }
  if (!pc::dos::SetTimeStamp(file.handle, time, date)) Failed(file);
}

void DosSetDate(DosFile& file, uint16_t date) {
  file.lastError = 0;
  uint16_t time = 0;
  uint16_t oldDate = 0;
  if (!pc::dos::GetTimeStamp(file.handle, time, oldDate)) {
    Failed(file);
    return;
  }
  if (!pc::dos::SetTimeStamp(file.handle, time, date)) Failed(file);
}

}  // namespace files
