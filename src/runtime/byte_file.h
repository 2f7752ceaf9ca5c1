// Byte files, for the picture loader: open for reading with the failure as a status, and
// after that every failure stops the program with the failure report (100 for a read that
// could not be met in full).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace runtime {

struct ByteFile {
  uint16_t handle = 0;
  bool open = false;
};

// False when the file cannot be opened (missing, no access, bad name); nothing stops.
bool OpenByteFile(ByteFile& file, std::string_view name);
uint32_t ByteFileSize(ByteFile& file);
void SeekByteFile(ByteFile& file, uint32_t position);
// Reads up to buffer.size() bytes and returns how many were read.
uint16_t ReadBytesUpTo(ByteFile& file, std::span<uint8_t> buffer);
// Reads exactly buffer.size() bytes; fewer is failure 100.
void ReadBytesExactly(ByteFile& file, std::span<uint8_t> buffer);
bool ByteFileAtEnd(ByteFile& file);
void CloseByteFile(ByteFile& file);

}  // namespace runtime
