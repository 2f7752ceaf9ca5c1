// The score table as the game reads it at start: unscrambled if judged scrambled, then loaded.
#include "files/data_file_names.h"
#include "files/scrambler.h"
#include "fuzz_support.h"
#include "game/data_files.h"
#include "pc/process.h"
#include "scores/high_scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartWithFile(files::ScoreFileName, data, size);
  try {
    game::UnscrambleIfScrambled(files::ScoreFileName, files::ScrambleKey());
    scores::LoadHighScores();
  } catch (const pc::ProcessEnd&) {
    // A failed step ends the process with its code, as it should.
  }
  return 0;
}
