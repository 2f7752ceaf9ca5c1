/*
 * Keeps text files behind DOS handles, one TextFile record per file, whose single buffer holds
 * read-ahead or pending output depending on the writing flag. Reading scans the buffer from
 * position and refills it until a line ends; writing appends whole lines and flushes once a chunk
 * has collected. A file must be opened or created before lines pass, and closed after writing, or
 * lines still pending never reach DOS. Failures go to StopWithFailure, and the code after those
 * calls counts on them not returning.
 */
#include "runtime/text_file.h"

#include <algorithm>
#include <optional>
#include <span>

#include "pc/dos.h"
#include "runtime/numbers.h"
#include "runtime/services.h"
#include "runtime/stop.h"
#include "runtime/text_line.h"

namespace runtime {
namespace {

constexpr std::size_t ChunkSize = 512;
constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;

using namespace pc::dos::error;

// Leaves the DOS handle itself alone, so a live one must be closed or copied first.
void Forget(TextFile& file) {
  file.handle = 0;
  file.open = false;
  file.writing = false;
  file.atTextEnd = false;
  file.atFileEnd = false;
  file.buffer.clear();
  file.position = 0;
  file.name.clear();
}

void Flush(TextFile& file, uint16_t where) {
  std::span<const uint8_t> pending(file.buffer);
  while (!pending.empty()) {
    // A DOS write takes a 16-bit count, so 70,000 pending bytes would go out as 65,535 and then
    // 4,465.
    std::span<const uint8_t> part = pending.first(std::min<std::size_t>(pending.size(), 0xFFFF));
    uint16_t written = 0;
    if (!pc::dos::Write(file.handle, part, written)) {
      const uint16_t code = DosFailureCode(WriteFault);
      StopWithFailure(code, where, DataFileFailure(code, file.name, "cannot be written"));
    }
    // DOS reports a full disk as a write that took fewer bytes than it was given.
    if (written < part.size()) {
      StopWithFailure(failure::DiskFull, where, DataFileFailure(failure::DiskFull, file.name, "cannot be written"));
    }
    pending = pending.subspan(part.size());
  }
  file.buffer.clear();
}

// Reads the next chunk behind what is left of the buffer (at most a carriage return whose
// line feed may follow); at the end of the file, atFileEnd.
void Refill(TextFile& file) {
  file.buffer.erase(file.buffer.begin(), file.buffer.begin() + std::ptrdiff_t(file.position));
  file.position = 0;
  const std::size_t kept = file.buffer.size();
  // Grows by a full chunk, then shrinks to what arrived: 1 kept byte and 100 read leave 101.
  file.buffer.resize(kept + ChunkSize);
  uint16_t count = 0;
  if (!pc::dos::Read(file.handle, std::span(file.buffer).subspan(kept), count)) {
    const uint16_t code = DosFailureCode(ReadFault);
    StopWithFailure(code, location::ReadTextLine, DataFileFailure(code, file.name, "cannot be read"));
  }
  file.buffer.resize(kept + count);
  // Only a read of zero bytes marks the end; a short one is no sign of it.
  if (count == 0) file.atFileEnd = true;
}

// Output collects in the buffer and goes to the file a chunk at a time.
void AppendLine(TextFile& file, std::string_view text, uint16_t where) {
  // Checked first, because a closed file also has writing false and would get the other failure.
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
    const uint16_t code = DosFailureCode(ReadFault);
    StopWithFailure(code, location::OpenTextFile, DataFileFailure(code, name, "cannot be opened"));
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
    const uint16_t code = DosFailureCode(WriteFault);
    StopWithFailure(code, location::CreateTextFile, DataFileFailure(code, name, "cannot be created"));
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
    const TextLineScan scan =
        ScanTextLine(std::span<const uint8_t>(file.buffer).subspan(file.position), file.atFileEnd);
    const auto text = file.buffer.begin() + std::ptrdiff_t(file.position);
    // The inner min keeps the room left from wrapping below zero. With capacity 15 and a 600-byte
    // line, the first chunk gives 15 characters and the second none, though position still moves
    // past the whole line.
    line.append(text, text + std::ptrdiff_t(std::min(scan.textLength, capacity - std::min(capacity, line.size()))));
    file.position += scan.consumed;
    if (scan.textEnded) file.atTextEnd = true;
    if (scan.lineEnded) break;
    // At the file's end this sets atFileEnd, so the next scan reports the line ended and the loop
    // stops.
    Refill(file);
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
  // Copied because Forget clears both; forgetting before the close leaves the record closed even
  // when DOS reports a failure.
  const uint16_t handle = file.handle;
  const std::string name = file.name;
  Forget(file);
  if (!pc::dos::Close(handle)) {
    const uint16_t code = DosFailureCode(InvalidHandle);
    StopWithFailure(code, location::CloseTextFile, DataFileFailure(code, name, "cannot be closed"));
  }
}

}  // namespace runtime
