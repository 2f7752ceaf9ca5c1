// Where the game plays: the directory named by --data, else the player's own data
// directory ($XDG_DATA_HOME/wyrmbit, else ~/.local/share/wyrmbit), which is filled from
// the shipped data on the first start and never overwritten afterwards. main prepares it
// once, after the command line and before the game starts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct DataDirectory {
  std::filesystem::path path;
  std::string error;  // empty on success, else a one-line reason
};

DataDirectory PrepareDataDirectory(const std::optional<std::filesystem::path>& requested);

}  // namespace app
