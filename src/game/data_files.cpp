#include "game/data_files.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "files/dos_file.h"
#include "files/scrambler.h"

namespace game {
namespace {

constexpr uint8_t PcxManufacturer = 10;
constexpr uint8_t PcxLeastVersion = 5;
constexpr uint8_t TextEnd = 26;
constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t Tab = 9;

// A score file is a few kilobytes; a larger one is judged by its start.
constexpr std::size_t ScoreFileReadLimit = 1u << 20;
constexpr std::size_t ScoreFileLines = 54;

constexpr uint8_t DosOpenForReading = 0x00;

bool IsScoreFile(std::string_view fileName) {
  const std::string_view scores("SCORES.DAT");
  return std::equal(fileName.begin(), fileName.end(), scores.begin(), scores.end(),
                    [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 32 : a) == b; });
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Blanks, or a number as the score reader takes it: blanks, a sign, decimal digits or "$"
// and hexadecimal digits; trailing blanks are allowed here, since an edited file may have
// them and is still plain text.
bool IsScoreLine(std::string_view line) {
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < line.size() && line[i] == ' ') ++i;
  };
  skipBlanks();
  if (i == line.size()) return true;
  if (line[i] == '+' || line[i] == '-') ++i;
  const bool hex = i < line.size() && line[i] == '$';
  if (hex) ++i;
  const std::size_t digitsStart = i;
  while (i < line.size() && (hex ? IsHex(line[i]) : IsDecimal(line[i]))) ++i;
  if (i == digitsStart) return false;
  skipBlanks();
  return i == line.size();
}

// The file's bytes, at most limit of them; nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadStart(std::string_view fileName, std::size_t limit) {
  files::DosFile file;
  file.name.Assign(fileName);
  files::DosOpen(file, DosOpenForReading);
  if (file.lastError != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 2048> block{};
  while (bytes.size() < limit) {
    const auto want = uint16_t(std::min(block.size(), limit - bytes.size()));
    const uint16_t count = files::DosRead(file, block.data(), want);
    if (file.lastError != 0) {
      files::DosClose(file);
      return std::nullopt;
    }
    if (count == 0) break;
    bytes.insert(bytes.end(), block.begin(), block.begin() + count);
  }
  files::DosClose(file);
  return bytes;
}

// The bytes as the scrambler would leave them: XORed with L, c1, ..., cL, c1, ...
std::vector<uint8_t> Toggled(std::span<const uint8_t> bytes, std::string_view key) {
  std::vector<uint8_t> out(bytes.begin(), bytes.end());
  if (key.empty()) return out;
  std::size_t k = 0;
  for (uint8_t& byte : out) {
    byte = uint8_t(byte ^ (k == 0 ? uint8_t(key.size()) : uint8_t(key[k - 1])));
    k = k < key.size() ? k + 1 : 1;
  }
  return out;
}

std::size_t ReadLimit(std::string_view fileName) { return IsScoreFile(fileName) ? ScoreFileReadLimit : 2; }

}  // namespace

bool IsPlainPicture(std::span<const uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == PcxManufacturer && bytes[1] >= PcxLeastVersion;
}

bool IsPlainScoreFile(std::span<const uint8_t> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), TextEnd);
  const std::span<const uint8_t> text(bytes.begin(), end);
  if (text.empty()) return true;

  std::size_t lineCount = 0;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const uint8_t byte = text[i];
    bool lineEnds = false;
    if (byte == CarriageReturn) {
      if (i + 1 >= text.size() || text[i + 1] != LineFeed) return false;
      ++i;
      lineEnds = true;
    } else if (byte == LineFeed) {
      lineEnds = true;
    } else if (byte < ' ' && byte != Tab) {
      return false;
    } else {
      line.push_back(char(byte));
    }
    if (lineEnds || i + 1 == text.size()) {
      if (lineCount < ScoreFileLines && lineCount % 3 == 1 && !IsScoreLine(line)) return false;
      ++lineCount;
      line.clear();
    }
  }
  return lineCount >= 2;
}

bool IsPlainDataFile(std::string_view fileName, std::span<const uint8_t> bytes) {
  return IsScoreFile(fileName) ? IsPlainScoreFile(bytes) : IsPlainPicture(bytes);
}

void UnscrambleIfScrambled(std::string_view fileName, std::string_view key) {
  const auto bytes = ReadStart(fileName, ReadLimit(fileName));
  if (!bytes) return;
  if (IsPlainDataFile(fileName, *bytes)) return;
  if (!IsPlainDataFile(fileName, Toggled(*bytes, key))) return;
  files::UnscrambleFile(fileName, key);
}

void ScrambleIfPlain(std::string_view fileName, std::string_view key) {
  const auto bytes = ReadStart(fileName, ReadLimit(fileName));
  if (!bytes || !IsPlainDataFile(fileName, *bytes)) return;
  files::ScrambleFile(fileName, key);
}

}  // namespace game
