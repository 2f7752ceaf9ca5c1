// FORMS.DAT is a text file of one line per known plain form, "NAME SIZE CHECKSUM" with the
// checksum in hexadecimal, CR LF after each: short enough to be read whole, plain enough
// for a player to see what it says.
#include "files/data_forms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "files/dos_file.h"
#include "files/scrambler.h"
#include "runtime/services.h"

namespace files {
namespace {

struct KnownEntry {
  std::string file;
  FileDigest plain;
};

// Shared by the functions below. A name may stand here twice: while its file is being replaced,
// both the old and the new contents count as plain.
std::vector<KnownEntry> KnownPlainForms;

constexpr uint16_t BlockSize = 2048;
// Four files, each with at most two forms while a save is under way: a longer list is not ours.
constexpr std::size_t FormsFileLimit = 4096;

bool SameName(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

bool Knows(std::string_view fileName, const FileDigest& digest) {
  return std::any_of(KnownPlainForms.begin(), KnownPlainForms.end(), [&](const KnownEntry& known) {
    return SameName(known.file, fileName) && known.plain == digest;
  });
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base) {
  // The whole text must be digits: "12x" stops at the x and is refused, as is an empty text or a
  // number too large for its type.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc{} && end == text.data() + text.size();
}

// One line, "NAME SIZE CHECKSUM"; anything else is skipped.
void ParseLine(std::string_view line) {
  const std::size_t first = line.find(' ');
  const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  // A name must come first and two spaces must follow. Whatever stands after the second space is
  // the checksum, so a fourth word makes the line fail there.
  if (first == 0 || second == std::string_view::npos) return;
  KnownEntry known{std::string(line.substr(0, first)), {}};
  if (!ParseNumber(line.substr(first + 1, second - first - 1), known.plain.size, 10)) return;
  if (!ParseNumber(line.substr(second + 1), known.plain.fnv1a64, 16)) return;
  KnownPlainForms.push_back(std::move(known));
}

std::string Hex(uint64_t value) {
  std::array<char, 16> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return std::string(digits.data(), end);
}

}  // namespace

// Works byte by byte, so a file read in blocks gives the same digest as one read whole.
void FileDigest::Add(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) {
    fnv1a64 ^= byte;
    fnv1a64 *= 0x100000001b3ull;
  }
  size += bytes.size();
}

uint16_t ReadFileForms(std::string_view fileName, std::string_view key, std::size_t limit, FileReading& reading) {
  reading = FileReading{};
  DosFile file;
  file.name.Assign(fileName);
  DosOpen(file, OpenRead);
  if (file.lastError != 0) return file.lastError;
  std::array<uint8_t, BlockSize> block{};
  for (;;) {
    const uint16_t count = DosRead(file, block.data(), BlockSize);
    if (file.lastError != 0) {
      const uint16_t code = file.lastError;
      DosClose(file);
      return code;
    }
    if (count == 0) break;
    const std::span<uint8_t> got(block.data(), count);
    // Only the start is bounded by limit; the digests cover the whole file. With a limit of 3000,
    // the first full block keeps 2048 bytes and the second 952; a limit of 0 keeps none.
    const std::size_t kept = std::min<std::size_t>(count, limit - std::min(limit, reading.start.size()));
    reading.start.insert(reading.start.end(), got.begin(), got.begin() + std::ptrdiff_t(kept));
    // Taken before Add moves the size on: the offset in the file of this block's first byte. The
    // bytes as they are must be digested first, since ToggleBytes changes the block in place.
    const uint64_t position = reading.asIs.size;
    reading.asIs.Add(got);
    ToggleBytes(got, key, position);
    reading.toggled.Add(got);
  }
  DosClose(file);
  return 0;
}

uint16_t LoadDataForms() {
  KnownPlainForms.clear();
  FileReading reading;
  const uint16_t code = ReadFileForms(FormsFileName, {}, FormsFileLimit, reading);
  // No list yet is no failure: it stays empty, and KnownForm then answers Unknown for every file.
  if (code == error::FileNotFound) return 0;
  if (code != 0) return code;
  const std::string_view text(reinterpret_cast<const char*>(reading.start.data()), reading.start.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    ParseLine(text.substr(at, end - at));
    // Steps over one character, so CR LF leaves an empty line between the two, which ParseLine
    // skips.
    at = end + 1;
  }
  return 0;
}

Form KnownForm(std::string_view fileName, const FileReading& reading) {
  const bool plain = Knows(fileName, reading.asIs);
  const bool scrambled = Knows(fileName, reading.toggled);
  // Neither form known, or both, decides nothing.
  if (plain == scrambled) return Form::Unknown;
  return plain ? Form::Plain : Form::Scrambled;
}

// Leaves this plain form as the file's only one. True when the list changed, which is in memory
// only until SaveDataForms.
bool KnowPlainForm(std::string_view fileName, const FileDigest& plain) {
  const auto others = std::count_if(KnownPlainForms.begin(), KnownPlainForms.end(),
                                    [&](const KnownEntry& known) { return SameName(known.file, fileName); });
  if (others == 1 && Knows(fileName, plain)) return false;
  std::erase_if(KnownPlainForms, [&](const KnownEntry& known) { return SameName(known.file, fileName); });
  KnownPlainForms.push_back({std::string(fileName), plain});
  return true;
}

uint16_t SaveDataForms() {
  std::string text;
  for (const KnownEntry& known : KnownPlainForms) {
    text += known.file + ' ' + std::to_string(known.plain.size) + ' ' + Hex(known.plain.fnv1a64) + "\r\n";
  }
  DosFile work;
  work.name.Assign(WorkFileName(FormsFileName));
  DosCreate(work, 0);
  if (work.lastError != 0) return work.lastError;
  const uint16_t written = DosWrite(work, text.data(), uint16_t(text.size()));
  // A write that stops short without an error counts as a full disk. The list goes to a work file
  // first, so a failure up to here leaves the old list as it was.
  uint16_t code = work.lastError != 0 ? work.lastError : written < text.size() ? runtime::failure::DiskFull : 0;
  DosClose(work);
  if (code == 0) code = work.lastError;
  if (code == 0 && !pc::dos::Replace(work.name.View(), FormsFileName)) {
    code = runtime::DosFailureCode(error::WriteFault);
  }
  if (code != 0) pc::dos::Delete(work.name.View());
  return code;
}

// For a save under way: newFile must already hold the next contents. Both forms are listed, so
// fileName is recognised whether or not the replacement has happened.
uint16_t KnowNextPlainForm(std::string_view fileName, std::string_view newFile) {
  FileReading next;
  if (const uint16_t code = ReadFileForms(newFile, {}, 0, next); code != 0) return code;
  FileReading now;
  // Asked before KnowPlainForm, which drops every entry of this name, the present one included;
  // that is why it is put back below.
  const bool nowKnown = ReadFileForms(fileName, {}, 0, now) == 0 && Knows(fileName, now.asIs);
  KnowPlainForm(fileName, next.asIs);
  if (nowKnown && now.asIs != next.asIs) KnownPlainForms.push_back({std::string(fileName), now.asIs});
  return SaveDataForms();
}

void ResetDataForms() { KnownPlainForms.clear(); }

}  // namespace files
