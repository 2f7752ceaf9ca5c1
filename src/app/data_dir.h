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

// Copies into player each file of shipped that player lacks under any case of its name,
// through a temporary name. Empty on success, else a one-line reason. The desktop's first
// start and the browser's every start fill the player's directory by this rule.
std::string CopyMissingFiles(const std::filesystem::path& shipped, const std::filesystem::path& player);

}  // namespace app
