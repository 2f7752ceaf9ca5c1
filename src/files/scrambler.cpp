// The toggled bytes go into a new file beside the original (NAME.$$$), which takes the
// original's place only once the whole file is done. A transformation in place would leave
// a half-toggled file after a failure part-way, which no later run can tell from a whole
// one; this way a failure leaves the original as it was.
#include "files/scrambler.h"

#include <string>

#include "files/dos_file.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "runtime/heap.h"
#include "runtime/services.h"

namespace files {
namespace {

constexpr uint16_t BlockSize = 2048;
constexpr std::size_t LongestKey = 255;
constexpr uint16_t NoHeapRoom = pc::HeapOverflowError;

uint16_t lastFailure = 0;

// code is never 0: each comes from a failed call's lastError, or is one of our own.
bool Failed(uint16_t code) {
  lastFailure = code;
  return false;
}

}  // namespace

// The name with its extension (or none) replaced by $$$, in the same directory.
std::string WorkFileName(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/");
  const std::size_t dot = name.find('.', separator == std::string_view::npos ? 0 : separator + 1);
  std::string work(name.substr(0, dot == std::string_view::npos ? name.size() : dot));
  // A file called NAME.$$$ itself needs another name to work in.
  const bool clash = dot != std::string_view::npos && name.substr(dot) == ".$$$";
  work += clash ? ".$$_" : ".$$$";
  return work;
}

namespace {

// The work file over the original in one step, so the original is never missing.
bool PutInPlace(std::string_view work, std::string_view original) {
  // The original keeps its spelling on disk: the entry found ignoring case is the one replaced.
  return pc::dos::Replace(work, original);
}

}  // namespace

std::string_view ScrambleKey() { return WYRMBIT_SCRAMBLE_KEY; }

void ToggleBytes(std::span<uint8_t> bytes, std::string_view key, uint64_t position) {
  if (key.empty()) return;
  const std::size_t length = key.size();
  // Index 0 of the stream is the key's length; 1 to L its characters, round again from 1.
  std::size_t k = position == 0 ? 0 : std::size_t((position - 1) % length) + 1;
  for (uint8_t& byte : bytes) {
    byte = uint8_t(byte ^ (k == 0 ? uint8_t(length) : uint8_t(key[k - 1])));
    k = k < length ? k + 1 : 1;
  }
}

void ToggleBytes(std::string& bytes, std::string_view key, uint64_t position) {
  ToggleBytes(std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()), key, position);
}

uint16_t ScrambleFailure() { return lastFailure; }

void ResetScrambler() { lastFailure = 0; }

bool ScrambleFile(std::string_view fileName, std::string_view key) {
  lastFailure = 0;
  key = key.substr(0, LongestKey);
  // The stream needs at least one character after the length.
  if (key.empty()) return Failed(error::InvalidFunction);
  bool result = false;
  DosFile file;
  file.name.Assign(fileName);
  const std::string workName = WorkFileName(file.name.View());
  if (workName.size() > file.name.capacity) return Failed(error::PathNotFound);
  DosFile work;
  work.name.Assign(workName);

  uint8_t* const block = runtime::AllocateBlock(BlockSize);
  if (block == nullptr) return Failed(NoHeapRoom);
  DosOpen(file, ReadWriteDenyAll);
  if (file.lastError != 0) {
    runtime::FreeBlock(block, BlockSize);
    return Failed(file.lastError);
  }
  DosCreate(work, 0);
  if (work.lastError != 0) {
    runtime::FreeBlock(block, BlockSize);
    DosClose(file);
    return Failed(work.lastError);
  }

  uint16_t failure = 0;
  uint32_t done = 0;
  while (true) {
    if (DosEndOfFile(file)) {
      result = file.lastError == 0;
      failure = file.lastError;
      break;
    }
    const uint16_t n = DosRead(file, block, BlockSize);
    if (file.lastError != 0) {
      failure = file.lastError;
      break;
    }
    ToggleBytes(std::span(block, n), key, done);
    const uint16_t written = DosWrite(work, block, n);
    if (written < n || work.lastError != 0) {
      failure = work.lastError != 0 ? work.lastError : runtime::failure::DiskFull;
      break;
    }
    done += n;
  }
  // The work file replaces the original, so it must hold all of it: an end of file that
  // came from a failed position query would otherwise cut the original short.
  if (result && (DosSeekEnd(file) != done || file.lastError != 0)) {
    result = false;
    failure = file.lastError != 0 ? file.lastError : error::SeekError;
  }

  runtime::FreeBlock(block, BlockSize);
  DosClose(file);
  DosClose(work);
  // A close that fails may have lost what was written last.
  if (result && work.lastError != 0) {
    result = false;
    failure = work.lastError;
  }
  if (result && !PutInPlace(work.name.View(), file.name.View())) {
    result = false;
    failure = runtime::DosFailureCode(error::AccessDenied);
  }
  if (!result) {
    pc::dos::Delete(work.name.View());
    return Failed(failure);
  }
  return true;
}

bool UnscrambleFile(std::string_view fileName, std::string_view key) { return ScrambleFile(fileName, key); }

}  // namespace files
