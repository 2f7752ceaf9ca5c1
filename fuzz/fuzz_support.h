// What the fuzz targets share: the machine started afresh for each input, and the input
// put under a data file's name in a scratch directory of the process, where the game's
// readers find it as they find the real one.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "game/spine.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/reset.h"
#include "runtime/setup.h"

namespace fuzz {

inline const std::filesystem::path& ScratchDirectory() {
  static const std::filesystem::path directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "wyrmbit-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return directory;
}

// A machine as the program starts it, in the scratch data directory.
inline void StartAfresh() {
  pc::ResetMachine();
  pc::console::SetEchoToStdout(false);
  game::ResetGame();
  runtime::InitRuntimeSetup();
  pc::dos::SetCurrentDirectory(ScratchDirectory());
}

// A machine as the program starts it, the data directory holding data under name.
inline void StartWithFile(std::string_view name, const uint8_t* data, std::size_t size) {
  StartAfresh();
  std::ofstream out(ScratchDirectory() / std::string(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace fuzz
