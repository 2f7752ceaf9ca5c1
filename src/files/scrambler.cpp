// The toggled bytes go into a new file beside the original (NAME.$$$), which takes the
// original's place only once the whole file is done. A transformation in place would leave
// a half-toggled file after a failure part-way, which no later run can tell from a whole
// one; this way a failure leaves the original as it was.
#include "files/scrambler.h"

#include <string>

#include "files/dos_file.h"
#include "pc/dos.h"
#include "runtime/heap.h"

namespace files {
namespace {

constexpr uint16_t BlockSize = 2048;
constexpr uint8_t ReadWriteDenyAll = 0x12;
constexpr std::size_t LongestKey = 255;

// The name with its extension (or none) replaced by $$$, in the same directory.
std::string WorkName(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/");
  const std::size_t dot = name.find('.', separator == std::string_view::npos ? 0 : separator + 1);
  std::string work(name.substr(0, dot == std::string_view::npos ? name.size() : dot));
  // A file called NAME.$$$ itself needs another name to work in.
  const bool clash = dot != std::string_view::npos && name.substr(dot) == ".$$$";
  work += clash ? ".$$_" : ".$$$";
  return work;
}

// The work file over the original in one step, so the original is never missing.
bool PutInPlace(std::string_view work, std::string_view original) {
  // The original keeps its spelling on disk: the entry found ignoring case is the one replaced.
  return pc::dos::Replace(work, original);
}

}  // namespace

std::string_view ScrambleKey() { return WYRMBIT_SCRAMBLE_KEY; }

bool ScrambleFile(std::string_view fileName, std::string_view key) {
  key = key.substr(0, LongestKey);
  // The stream needs at least one character after the length.
  if (key.empty()) return false;
  bool result = false;
  DosFile file;
  file.name.Assign(fileName);
  const std::string workName = WorkName(file.name.View());
  if (workName.size() > file.name.capacity) return false;
  DosFile work;
  work.name.Assign(workName);

  uint8_t* const block = runtime::AllocateBlock(BlockSize);
  if (block == nullptr) return false;
  DosOpen(file, ReadWriteDenyAll);
  if (file.lastError != 0) {
    runtime::FreeBlock(block, BlockSize);
    return false;
  }
  DosCreate(work, 0);
  if (work.lastError != 0) {
    runtime::FreeBlock(block, BlockSize);
    DosClose(file);
    return false;
  }

  const auto length = uint8_t(key.size());
  std::size_t k = 0;  // 0 stands for the key's length, 1 to L for its characters
  uint32_t done = 0;
  while (true) {
    if (DosEndOfFile(file)) {
      result = file.lastError == 0;
      break;
    }
    const uint16_t n = DosRead(file, block, BlockSize);
    if (file.lastError != 0) break;
    for (uint16_t i = 0; i < n; ++i) {
      block[i] = uint8_t(block[i] ^ (k == 0 ? length : uint8_t(key[k - 1])));
      k = k < length ? k + 1 : 1;
    }
    const uint16_t written = DosWrite(work, block, n);
    if (written < n || work.lastError != 0) break;
    done += n;
  }
  // The work file replaces the original, so it must hold all of it: an end of file that
  // came from a failed position query would otherwise cut the original short.
  if (result && (DosSeekEnd(file) != done || file.lastError != 0)) result = false;

  runtime::FreeBlock(block, BlockSize);
  DosClose(file);
  DosClose(work);
  // A close that fails may have lost what was written last.
  if (work.lastError != 0) result = false;
  if (!result) {
    pc::dos::Delete(work.name.View());
    return false;
  }
  return PutInPlace(work.name.View(), file.name.View());
}

bool UnscrambleFile(std::string_view fileName, std::string_view key) { return ScrambleFile(fileName, key); }

}  // namespace files
