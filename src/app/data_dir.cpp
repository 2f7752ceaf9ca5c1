#include "app/data_dir.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

namespace app {

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

fs::path ExecutableDirectory() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path();
}

// The names in a directory, lower-cased: the game finds its files ignoring case, so a
// player's "scores.dat" is the same file as our "SCORES.DAT" and must not be shadowed
// by a fresh copy.
std::vector<std::string> NamesIgnoringCase(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error))
    names.push_back(Lower(entry.path().filename().string()));
  return names;
}

bool HasName(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), Lower(name)) != names.end();
}

// The data shipped with the program: beside it in the build tree, or where an install
// (the package's /usr/games and /usr/share/games/wyrmbit among them) puts it, relative to
// the program so that any prefix works.
fs::path ShippedData(std::string& looked) {
  fs::path dir = ExecutableDirectory();
  if (dir.empty()) return {};
  const std::array<fs::path, 2> candidates{dir / "data",
                                           (dir / ".." / "share" / "games" / "wyrmbit").lexically_normal()};
  for (const auto& candidate : candidates) {
    if (!looked.empty()) looked += " and ";
    looked += candidate.string();
    std::error_code error;
    if (fs::is_regular_file(candidate / "SCENES.DAT", error)) return candidate;
  }
  return {};
}

std::string PlayerDirectory(fs::path& dir) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
  if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) {
    dir = fs::path(xdg) / "wyrmbit";
    return {};
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    dir = fs::path(home) / ".local" / "share" / "wyrmbit";
    return {};
  }
  return "neither XDG_DATA_HOME nor HOME is set: give a data directory with --data DIR";
}

// Copies one file through a temporary name, so that an interrupted copy never leaves a
// half file that later starts would keep.
std::string CopyMissing(const fs::path& from, const fs::path& to) {
  fs::path temporary = to;
  temporary += ".wyrmbit-copy-" + std::to_string(::getpid());
  std::error_code error;
  fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, error);
  if (!error) fs::rename(temporary, to, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return "cannot copy " + from.string() + " to " + to.string() + ": " + error.message();
  }
  return {};
}

}  // namespace

DataDirectory PrepareDataDirectory(const std::optional<std::filesystem::path>& requested) {
  std::error_code error;
  if (requested) {
    if (!fs::is_directory(*requested, error))
      return {*requested, "data directory " + requested->string() + " does not exist"};
    return {*requested, {}};
  }

  fs::path player;
  if (std::string reason = PlayerDirectory(player); !reason.empty()) return {{}, reason};
  std::string looked;
  fs::path shipped = ShippedData(looked);
  if (shipped.empty()) {
    // A player directory filled before still plays without the shipped data.
    if (HasName(NamesIgnoringCase(player), "SCENES.DAT")) return {player, {}};
    return {player, "the game's data was not found (looked in " + looked +
                        "): give a data directory with --data DIR"};
  }
  fs::create_directories(player, error);
  if (error || !fs::is_directory(player))
    return {player, "cannot create " + player.string() + ": " + error.message()};

  // Only what is missing is copied: the player's scores and added scenes stay as they are.
  std::vector<std::string> present = NamesIgnoringCase(player);
  for (const auto& entry : fs::directory_iterator(shipped, error)) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    if (HasName(present, name)) continue;
    if (std::string reason = CopyMissing(entry.path(), player / name); !reason.empty())
      return {player, reason};
  }
  if (error) return {player, "cannot read " + shipped.string() + ": " + error.message()};
  return {player, {}};
}

}  // namespace app
