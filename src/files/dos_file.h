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

uint16_t DosCreate(DosFile& file, uint16_t attributes);
uint16_t DosCreateNew(DosFile& file, uint16_t attributes);
uint16_t DosOpen(DosFile& file, uint8_t mode);
void DosClose(DosFile& file);
uint16_t DosRead(DosFile& file, void* buffer, uint16_t count);
uint8_t DosReadByte(DosFile& file);
uint16_t DosWrite(DosFile& file, const void* buffer, uint16_t count);
uint16_t DosWriteByte(DosFile& file, uint8_t value);
uint32_t DosSeekEnd(DosFile& file);
uint32_t DosRewind(DosFile& file);
uint32_t DosSeek(DosFile& file, uint32_t position);
uint32_t DosSeekFromEnd(DosFile& file, int32_t offset);
uint32_t DosSeekFromCurrent(DosFile& file, int32_t offset);
void DosTruncate(DosFile& file, uint32_t position);
void DosCommit(DosFile& file);
void DosLock(DosFile& file, uint32_t offset, uint32_t length);
void DosUnlock(DosFile& file, uint32_t offset, uint32_t length);
uint32_t DosFilePos(DosFile& file);
uint32_t DosFileSize(DosFile& file);
bool DosEndOfFile(DosFile& file);
uint16_t DosGetAttributes(DosFile& file);
void DosSetAttributes(DosFile& file, uint16_t attributes);
uint16_t DosGetTime(DosFile& file);
uint16_t DosGetDate(DosFile& file);
void DosSetTime(DosFile& file, uint16_t time);
void DosSetDate(DosFile& file, uint16_t date);

}  // namespace files
