// The plain-or-scrambled decision: on any bytes it must not fail, a reading never claims
// more bytes than there are, and of a file and its toggled form exactly one is judged plain
// unless both read equally well.
#include <cstdlib>
#include <span>
#include <vector>

#include "files/scrambler.h"
#include "game/data_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::vector<uint8_t> toggled(bytes.begin(), bytes.end());
  files::ToggleBytes(toggled, files::ScrambleKey());
  const game::TableReading plain = game::ReadAsTable(bytes);
  const game::TableReading other = game::ReadAsTable(toggled);
  if (plain.wellFormedBytes > size || other.wellFormedBytes > size) std::abort();
  const bool plainJudged = game::IsPlainDataFile("SCORES.DAT", bytes, files::ScrambleKey());
  const bool otherJudged = game::IsPlainDataFile("SCORES.DAT", toggled, files::ScrambleKey());
  const bool tie = plain.wellFormedBytes == other.wellFormedBytes && plain.lineEnds == other.lineEnds;
  if (!tie && plainJudged == otherJudged) std::abort();
  if (game::PlainForm("SCORES.DAT", std::vector<uint8_t>(bytes.begin(), bytes.end()), files::ScrambleKey()) !=
      (plainJudged ? std::vector<uint8_t>(bytes.begin(), bytes.end()) : toggled)) {
    std::abort();
  }
  game::IsPlainDataFile("QT.DAT", bytes, files::ScrambleKey());
  return 0;
}
