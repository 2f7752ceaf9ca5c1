#include "game/data_files.h"

#include <algorithm>
#include <array>

#include "files/data_file_names.h"
#include "files/data_forms.h"
#include "files/dos_file.h"
#include "files/scrambler.h"
#include "game/main_menu.h"
#include "runtime/stop.h"
#include "runtime/text_line.h"
#include "scores/scenes.h"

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
// Eighteen groups of three lines; lines past these are checked for control bytes only.
constexpr std::size_t ScoreFileLines = 54;

bool SameName(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return upper(x) == upper(y);
         });
}

bool IsScoreFile(std::string_view fileName) { return SameName(fileName, files::ScoreFileName); }

bool KeptScrambled(std::string_view fileName) {
  return std::any_of(ScrambledFiles.begin(), ScrambledFiles.end(),
                     [&](std::string_view file) { return SameName(file, fileName); });
}

bool IsDecimal(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsHex(uint8_t c) { return IsDecimal(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Blanks, or a number as the score reader takes it: blanks, a sign, decimal digits or "$"
// and hexadecimal digits; trailing blanks are allowed here, since an edited file may have
// them and is still plain text. A line cut by the end of the file need only start so.
bool IsScoreLine(std::span<const uint8_t> line, bool cut) {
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
  // The line ran out at the digits: "-5" passes either way, while "-" alone passes only when the
  // end of the file cut it.
  if (i == line.size()) return cut || i > digitsStart;
  if (i == digitsStart) return false;
  skipBlanks();
  return i == line.size();
}

std::vector<uint8_t> Toggled(std::span<const uint8_t> bytes, std::string_view key) {
  std::vector<uint8_t> out(bytes.begin(), bytes.end());
  // These bytes come from the start of a file, so the default position 0 lines them up with the
  // key stream.
  files::ToggleBytes(out, key);
  return out;
}

std::size_t ReadLimit(std::string_view fileName) { return IsScoreFile(fileName) ? ScoreFileReadLimit : 2; }

// The plain reading is a table when its text has the form and a line end.
bool IsTable(const TableReading& reading) { return reading.whole && (reading.lines >= 2 || reading.lineEnds >= 1); }

// The other reading shows a table: a whole entry's three line ends, or a text that has the
// form to the file's end, with a line end or so short that it is the start of a name line
// (a copy cut short). A text that a byte 26 ends early shows nothing: the bytes of a
// scrambled table hold one now and then.
constexpr std::size_t NameLineBytes = 15 + 2;
bool ShowsATable(const TableReading& reading, std::size_t size) {
  if (reading.lineEnds >= 3) return true;
  const bool toItsEnd = reading.whole && reading.wellFormedBytes == size;
  return toItsEnd && (reading.lines >= 2 || size <= NameLineBytes);
}

constexpr std::string_view FormsNotWritten = "cannot be unscrambled, as FORMS.DAT cannot be written";

bool IsScrambledByContent(std::string_view fileName, std::span<const uint8_t> bytes, std::string_view key) {
  if (!IsScoreFile(fileName)) return !IsPlainPicture(bytes) && IsPlainPicture(Toggled(bytes, key));
  return !IsPlainDataFile(fileName, bytes, key);
}

// The form of a data file: as FORMS.DAT knows it, else judged by its content, and then
// known from now on, on disk before the file is toggled (a failure to write it stops the
// toggle). Nothing is known of a missing file.
struct Judged {
  bool present = false;
  bool scrambled = false;
  uint16_t error = 0;         // the DOS code that kept the file from being read, or FORMS.DAT written
  bool recordFailed = false;  // error is FORMS.DAT's
};
Judged Judge(std::string_view fileName, std::string_view key) {
  Judged judged;
  files::FileReading reading;
  const uint16_t code = files::ReadFileForms(fileName, key, ReadLimit(fileName), reading);
  if (code == files::error::FileNotFound) return judged;
  if (code != 0) {
    judged.error = code;
    return judged;
  }
  judged.present = true;
  switch (files::KnownForm(fileName, reading)) {
    case files::Form::Plain: judged.scrambled = false; break;
    case files::Form::Scrambled: judged.scrambled = true; break;
    case files::Form::Unknown: judged.scrambled = IsScrambledByContent(fileName, reading.start, key); break;
  }
  if (files::KnowPlainForm(fileName, judged.scrambled ? reading.toggled : reading.asIs)) {
    judged.error = files::SaveDataForms();
    judged.recordFailed = judged.error != 0;
  }
  return judged;
}

}  // namespace

bool IsPlainPicture(std::span<const uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == PcxManufacturer && bytes[1] >= PcxLeastVersion;
}

// One pass over the bytes, line by line. "AB", CR LF, "12", CR LF gives 8 well-formed bytes, 2
// line ends and 2 lines: the empty rest after the last line end is not counted as a line.
TableReading ReadAsTable(std::span<const uint8_t> bytes) {
  TableReading reading;
  std::size_t lineStart = 0;
  std::size_t line = 0;
  const auto broken = [&](std::size_t at) {
    reading.wellFormedBytes = at;
    return reading;
  };
  for (std::size_t i = 0;; ++i) {
    const bool fileEnds = i == bytes.size();
    // The end of the bytes acts as a byte 26, so a last line without a line end goes through the
    // same check.
    const uint8_t byte = fileEnds ? TextEnd : bytes[i];
    if (byte == TextEnd || byte == CarriageReturn || byte == LineFeed) {
      const auto text = bytes.subspan(lineStart, i - lineStart);
      if (line < ScoreFileLines && line % 3 == 1 && !IsScoreLine(text, fileEnds)) return broken(lineStart);
      if (byte == TextEnd) {
        reading.wellFormedBytes = fileEnds ? i : i + 1;
        reading.whole = true;
        reading.lines = line + (text.empty() ? 0 : 1);
        return reading;
      }
      // CR LF is stepped over as a pair, or its LF would count as a second, empty line and shift
      // the groups of three.
      if (byte == CarriageReturn && i + 1 < bytes.size() && bytes[i + 1] == LineFeed) ++i;
      ++reading.lineEnds;
      ++line;
      lineStart = i + 1;
    } else if (byte < ' ' && byte != Tab) {
      return broken(i);
    }
  }
}

bool IsPlainScoreFile(std::span<const uint8_t> bytes) {
  // Such a text has no lines and would fail the two-line test below, so it is accepted first.
  if (bytes.empty() || bytes[0] == TextEnd) return true;
  const TableReading reading = ReadAsTable(bytes);
  return reading.whole && reading.lines >= 2;
}

bool IsPlainDataFile(std::string_view fileName, std::span<const uint8_t> bytes, std::string_view key) {
  if (!IsScoreFile(fileName)) return IsPlainPicture(bytes);
  // Plain unless the scrambled reading shows a table and the plain one is none, or is
  // less of one: a table the game wrote and a player edited stays plain.
  const TableReading plain = ReadAsTable(bytes);
  const TableReading other = ReadAsTable(Toggled(bytes, key));
  if (!ShowsATable(other, bytes.size())) return true;
  return IsTable(plain) && plain.lineEnds >= other.lineEnds;
}

std::vector<uint8_t> PlainForm(std::string_view fileName, std::vector<uint8_t> bytes, std::string_view key) {
  if (!KeptScrambled(fileName) || IsPlainDataFile(fileName, bytes, key)) return bytes;
  std::vector<uint8_t> toggled = Toggled(bytes, key);
  // A picture that is plain in neither form stays untouched. The score table needs no such test:
  // getting here already means its toggled copy reads better.
  if (!IsScoreFile(fileName) && !IsPlainPicture(toggled)) return bytes;
  return toggled;
}

std::vector<std::string> FilesTheGameReads(std::optional<std::span<const uint8_t>> sceneList) {
  std::vector<std::string> names = {std::string(files::SceneListFileName), "WYRMBIT.DAT", "MMENU.DAT", "QT.DAT",
                                    "CITY.PCX"};
  if (!sceneList) return names;
  runtime::TextLines lines(*sceneList);
  for (int i = 0; i < scores::SceneCount; ++i) {
    // The display name is read only to get past it to the picture's line.
    lines.Next(decltype(scores::SceneEntry::displayName)::capacity);
    std::string picture = lines.Next(decltype(scores::SceneEntry::pictureFile)::capacity);
    if (!picture.empty() && std::find(names.begin(), names.end(), picture) == names.end()) {
      names.push_back(std::move(picture));
    }
  }
  return names;
}

void LoadKnownForms() {
  if (const uint16_t code = files::LoadDataForms(); code != 0) {
    runtime::StopForDataFile(code, files::FormsFileName, "cannot be read");
  }
}

void UnscrambleIfScrambled(std::string_view fileName, std::string_view key) {
  const Judged judged = Judge(fileName, key);
  if (judged.recordFailed) {
    // Nothing to toggle: the file is used as it is, and the next start judges it again.
    if (!judged.scrambled) return;
    runtime::StopForDataFile(judged.error, fileName, FormsNotWritten);
  }
  if (judged.error != 0) runtime::StopForDataFile(judged.error, fileName, "cannot be read");
  if (!judged.present || !judged.scrambled) return;
  if (!files::UnscrambleFile(fileName, key)) {
    runtime::StopForDataFile(files::ScrambleFailure(), fileName, "cannot be unscrambled");
  }
}

uint16_t ScrambleIfPlain(std::string_view fileName, std::string_view key) {
  const Judged judged = Judge(fileName, key);
  if (judged.error != 0 || !judged.present || judged.scrambled) return judged.error;
  if (files::ScrambleFile(fileName, key)) return 0;
  return files::ScrambleFailure();
}

}  // namespace game
