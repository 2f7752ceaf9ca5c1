// The form of the score table. The input is read as a table the game can save (names as
// the name entry takes them, scene names of any byte a scene list holds, any scores); the
// game saves it, and every start after it, with the table plain (a kill while playing) or
// scrambled (the quit), must find the form it is in. The input's own bytes, and their
// toggled form, go through the judgement by content, which must not fail on any bytes.
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "files/data_file_names.h"
#include "files/scrambler.h"
#include "fuzz_support.h"
#include "game/data_files.h"
#include "pc/process.h"
#include "scores/high_scores.h"

namespace {

// Bytes of the input, one at a time; 0 once it has run out.
struct Input {
  std::span<const uint8_t> bytes;
  uint8_t Next() {
    if (bytes.empty()) return 0;
    const uint8_t byte = bytes.front();
    bytes = bytes.subspan(1);
    return byte;
  }
  std::string Text(std::size_t longest, uint8_t lowest) {
    std::string text(Next() % (longest + 1), ' ');
    for (char& c : text) {
      c = char(Next());
      if (uint8_t(c) < lowest || c == '\r' || c == '\n') c = char(uint8_t(c) | 0x20);
      if (uint8_t(c) < lowest) c = ' ';
    }
    return text;
  }
};

std::string ReadScores() {
  const auto path = fuzz::ScratchDirectory() / std::string(files::ScoreFileName);
  std::string bytes(std::filesystem::file_size(path), '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);
  return bytes;
}

// A start of the game, as a new process makes it: the table as it then reads it.
std::string Start() {
  fuzz::StartAfresh();
  game::LoadKnownForms();
  game::UnscrambleIfScrambled(files::ScoreFileName, files::ScrambleKey());
  return ReadScores();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::vector<uint8_t> toggled(bytes.begin(), bytes.end());
  files::ToggleBytes(toggled, files::ScrambleKey());
  for (const auto& reading : {game::ReadAsTable(bytes), game::ReadAsTable(toggled)}) {
    if (reading.wellFormedBytes > size) std::abort();
  }
  game::IsPlainDataFile(files::ScoreFileName, bytes, files::ScrambleKey());
  game::IsPlainDataFile("QT.DAT", bytes, files::ScrambleKey());

  fuzz::StartAfresh();
  std::filesystem::remove(fuzz::ScratchDirectory() / std::string(files::ScoreFileName));
  std::filesystem::remove(fuzz::ScratchDirectory() / "FORMS.DAT");
  Input input{bytes};
  for (auto& entry : scores::HighScoreTable) {
    entry.name.Assign(input.Text(15, ' '));
    entry.score = int16_t(input.Next() | input.Next() << 8);
    entry.sceneName.Assign(input.Text(8, 1));
  }
  try {
    scores::SaveHighScores();
    const std::string table = ReadScores();
    if (Start() != table) std::abort();
    if (game::ScrambleIfPlain(files::ScoreFileName, files::ScrambleKey()) != 0) std::abort();
    std::string scrambled = table;
    files::ToggleBytes(scrambled, files::ScrambleKey());
    if (ReadScores() != scrambled) std::abort();
    if (Start() != table) std::abort();
  } catch (const pc::ProcessEnd&) {
    std::abort();  // nothing here may fail
  }
  return 0;
}
