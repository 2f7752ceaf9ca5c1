#include "runtime/text_file.h"

#include <algorithm>
#include <optional>
#include <span>

#include "pc/dos.h"
#include "runtime/numbers.h"
#include "runtime/services.h"
#include "runtime/stop.h"

namespace runtime {
namespace {

constexpr std::size_t ChunkSize = 512;
constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t TextEnd = 26;  // Ctrl-Z: nothing after it is text

// DOS's codes for a failed read and write, should a call not leave its own.
constexpr uint16_t ReadFault = 30;
constexpr uint16_t WriteFault = 29;
constexpr uint16_t InvalidHandle = 6;

void Forget(TextFile& file) {
  file.handle = 0;
  file.open = false;
  file.writing = false;
  file.atTextEnd = false;
  file.buffer.clear();
  file.position = 0;
  file.name.clear();
}

void Flush(TextFile& file, uint16_t where) {
  std::span<const uint8_t> pending(file.buffer);
  while (!pending.empty()) {
    std::span<const uint8_t> part = pending.first(std::min<std::size_t>(pending.size(), 0xFFFF));
    uint16_t written = 0;
    if (!pc::dos::Write(file.handle, part, written)) StopWithFailure(DosFailureCode(WriteFault), where);
    // DOS reports a full disk as a write that took fewer bytes than it was given.
    if (written < part.size()) StopWithFailure(failure::DiskFull, where);
    pending = pending.subspan(part.size());
  }
  file.buffer.clear();
}

// The next byte of the file without taking it; nullopt at the end of the file.
std::optional<uint8_t> Peek(TextFile& file) {
  if (file.position == file.buffer.size()) {
    file.buffer.resize(ChunkSize);
    uint16_t count = 0;
    if (!pc::dos::Read(file.handle, file.buffer, count)) {
      StopWithFailure(DosFailureCode(ReadFault), location::ReadTextLine);
    }
    file.buffer.resize(count);
    file.position = 0;
    if (count == 0) return std::nullopt;
  }
  return file.buffer[file.position];
}

// Output collects in the buffer and goes to the file a chunk at a time.
void AppendLine(TextFile& file, std::string_view text, uint16_t where) {
  if (!file.open) StopWithFailure(failure::FileNotOpen, where);
  if (!file.writing) StopWithFailure(failure::NotOpenForOutput, where);
  file.buffer.insert(file.buffer.end(), text.begin(), text.end());
  file.buffer.push_back(CarriageReturn);
  file.buffer.push_back(LineFeed);
  if (file.buffer.size() >= ChunkSize) Flush(file, where);
}

}  // namespace

// Opening a file that is still open closes it first, its pending output written.
void OpenTextFile(TextFile& file, std::string_view name) {
  if (file.open) CloseTextFile(file);
  uint16_t handle = 0;
  if (!pc::dos::Open(name, pc::dos::OpenRead, handle)) {
    StopWithFailure(DosFailureCode(ReadFault), location::OpenTextFile);
  }
  Forget(file);
  file.handle = handle;
  file.open = true;
  file.name = std::string(name);
}

void CreateTextFile(TextFile& file, std::string_view name) {
  if (file.open) CloseTextFile(file);
  uint16_t handle = 0;
  if (!pc::dos::Create(name, 0, handle)) {
    StopWithFailure(DosFailureCode(WriteFault), location::CreateTextFile);
  }
  Forget(file);
  file.handle = handle;
  file.open = true;
  file.writing = true;
  file.name = std::string(name);
}

std::string ReadTextLine(TextFile& file, std::size_t capacity) {
  if (!file.open) StopWithFailure(failure::FileNotOpen, location::ReadTextLine);
  if (file.writing) StopWithFailure(failure::NotOpenForInput, location::ReadTextLine);
  std::string line;
  while (!file.atTextEnd) {
    std::optional<uint8_t> byte = Peek(file);
    if (!byte || *byte == TextEnd) {
      file.atTextEnd = true;
      break;
    }
    ++file.position;
    if (*byte == LineFeed) break;
    if (*byte == CarriageReturn) {
      std::optional<uint8_t> next = Peek(file);
      if (next && *next == LineFeed) ++file.position;
      break;
    }
    if (line.size() < capacity) line.push_back(char(*byte));
  }
  return line;
}

void WriteTextLine(TextFile& file, std::string_view text) {
  AppendLine(file, text, location::WriteTextLine);
}

void WriteIntegerLine(TextFile& file, int32_t value) {
  AppendLine(file, IntegerToText(value), location::WriteIntegerLine);
}

void CloseTextFile(TextFile& file) {
  if (!file.open) StopWithFailure(failure::FileNotOpen, location::CloseTextFile);
  if (file.writing) Flush(file, location::CloseTextFile);
  uint16_t handle = file.handle;
  Forget(file);
  if (!pc::dos::Close(handle)) StopWithFailure(DosFailureCode(InvalidHandle), location::CloseTextFile);
}

}  // namespace runtime
