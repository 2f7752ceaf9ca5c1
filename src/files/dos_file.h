// Byte-level file operations on DOS handles. No operation stops the program, prints or
// throws: each clears lastError, makes its DOS calls and on a failure fills the error
// fields from DOS's extended error information and returns 0.
//
// Called by the scrambler for every block of a file it toggles, and by the start-up's and
// the quit's look at a data file's first bytes (game/data_files.cpp); the caller owns the
// DosFile record for the length of one such step and tests lastError after each call.
#pragma once

#include <cstdint>

#include "pc/dos.h"
#include "runtime/short_text.h"

namespace files {

// DOS's open modes and error codes, passed through as DOS defines them.
using pc::dos::OpenRead;
using pc::dos::ReadWriteDenyAll;
namespace error = pc::dos::error;

struct DosFile {
  uint16_t handle = 0;
  ShortText<128> name;
  uint8_t nameEnd = 0;
  uint16_t lastError = 0;
  uint8_t errorClass = 0;
  uint8_t errorAction = 0;
  uint8_t errorLocus = 0;
};

// By name (file.name): create or truncate; create only a file that is not there; open one
// that is, with DOS's access and sharing mode. Each returns the handle, also kept in handle.
uint16_t DosCreate(DosFile& file, uint16_t attributes);
uint16_t DosCreateNew(DosFile& file, uint16_t attributes);
uint16_t DosOpen(DosFile& file, uint8_t mode);
void DosClose(DosFile& file);
// The bytes moved: fewer than count near the end of the file, which is no failure. A byte
// read at the end of the file is a failure, with whatever DOS's error query then says.
uint16_t DosRead(DosFile& file, void* buffer, uint16_t count);
uint8_t DosReadByte(DosFile& file);
uint16_t DosWrite(DosFile& file, const void* buffer, uint16_t count);
uint16_t DosWriteByte(DosFile& file, uint8_t value);
// Each returns the new position.
uint32_t DosSeekEnd(DosFile& file);
uint32_t DosRewind(DosFile& file);
uint32_t DosSeek(DosFile& file, uint32_t position);
uint32_t DosSeekFromEnd(DosFile& file, int32_t offset);
uint32_t DosSeekFromCurrent(DosFile& file, int32_t offset);
// Ends the file at position (a seek there, then a write of no bytes).
void DosTruncate(DosFile& file, uint32_t position);
// Flushes DOS's buffers of the handle.
void DosCommit(DosFile& file);
void DosLock(DosFile& file, uint32_t offset, uint32_t length);
void DosUnlock(DosFile& file, uint32_t offset, uint32_t length);
uint32_t DosFilePos(DosFile& file);
// The size, the position left where it was.
uint32_t DosFileSize(DosFile& file);
// True at or past the end; the error fields then tell of the last of its three calls.
bool DosEndOfFile(DosFile& file);
// By name: the attribute word.
uint16_t DosGetAttributes(DosFile& file);
void DosSetAttributes(DosFile& file, uint16_t attributes);
// The date and time stamp; a set reads the stamp first and keeps its other half.
uint16_t DosGetTime(DosFile& file);
uint16_t DosGetDate(DosFile& file);
void DosSetTime(DosFile& file, uint16_t time);
void DosSetDate(DosFile& file, uint16_t date);

}  // namespace files
