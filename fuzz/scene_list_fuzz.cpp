// The scene list as the game reads it for the scene menu, and as the recording lists the
// pictures it names.
#include <optional>
#include <span>

#include "files/data_file_names.h"
#include "fuzz_support.h"
#include "game/data_files.h"
#include "pc/process.h"
#include "scores/scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartWithFile(files::SceneListFileName, data, size);
  try {
    scores::ReadSceneList();
  } catch (const pc::ProcessEnd&) {
    // A failed step ends the process with its code, as it should.
  }
  game::FilesTheGameReads(std::span<const uint8_t>(data, size));
  return 0;
}
