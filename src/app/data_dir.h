// Where the game plays: the directory named by --data, else the player's own data
// directory ($XDG_DATA_HOME/wyrmbit, else ~/.local/share/wyrmbit), which is filled from
// the shipped data on the first start and never overwritten afterwards. main prepares it
// once, after the command line and before the game starts; it comes back locked for this
// process alone until it ends, with what a killed run left behind (work files, half
// copies) removed.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/data_lock.h"
#include "app/exit_codes.h"

namespace app {

struct DataDirectory {
  std::filesystem::path path;
  std::string error;     // empty on success, else a one-line reason
  int failure_code = 0;  // with an error: the exit code (a DOS error code, or ExitDataInUse)
  std::vector<std::string> warnings;  // on success: what the player is told before play
};

DataDirectory PrepareDataDirectory(const std::optional<std::filesystem::path>& requested);

// The data shipped with the program (beside it in the build tree, or where an install put
// it); empty when there is none.
std::filesystem::path ShippedDataDirectory();

// The names in a directory; on any error, false with the error. Tests give the fill one
// that fails, as a directory that cannot be read would.
using DirectoryLister = std::function<bool(const std::filesystem::path&, std::vector<std::string>&, std::error_code&)>;
bool ListDirectory(const std::filesystem::path& directory, std::vector<std::string>& names, std::error_code& error);

struct FillResult {
  std::string error;  // empty on success, else a one-line reason that names the directory
  int failure_code = 0;
};
// How the fill copies one missing file. CopyMissing goes through a temporary name and is on
// the disk before it takes the file's name, so that a killed start never leaves a half file
// that later starts would keep. CopyMissingOnce writes the file once under its name, for a
// directory that nothing keeps before the fill has ended (the page's, saved whole after it).
using MissingFileCopier = FillResult (*)(const std::filesystem::path& from, const std::filesystem::path& to);
FillResult CopyMissing(const std::filesystem::path& from, const std::filesystem::path& to);
FillResult CopyMissingOnce(const std::filesystem::path& from, const std::filesystem::path& to);

// Adds to player every regular file of shipped whose name (ignoring case) player lacks.
// Any error while finding out what is there stops before anything is copied.
FillResult FillPlayerDirectory(const std::filesystem::path& shipped, const std::filesystem::path& player,
                               const DirectoryLister& list = ListDirectory, MissingFileCopier copy = CopyMissing);

// Removes what a run that was killed may have left in a data directory: the scrambler's
// work files, the score table's new file and the fill's half copies.
FillResult RemoveLeftovers(const std::filesystem::path& directory, const DirectoryLister& list = ListDirectory);

// What the player should know of a data directory before playing in it: one that cannot be
// written (no score can be saved), a SCENES.DAT that is a FIFO, a device or a directory.
// Each a line "DIR...: WHAT"; none for a directory in order.
std::vector<std::string> DataDirectoryWarnings(const std::filesystem::path& directory);

// After the game's "File error!" (a picture it could not load, and exit 0): the line that
// names the picture in the data directory and, when it cannot be opened, the DOS code;
// empty after any other end. main prints it once the game has ended.
std::string UnloadedPictureReport();

// Copies from to a new file to (what was under the name is removed first), with from's
// permission bits; the first fill and the replay's scratch copy use it. Unlike
// std::filesystem's copy, which may report a copy cut short by a full disk as an I/O error,
// it fails with the disk's own error.
bool CopyFileBytes(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);

// Flushes a file to the disk and then its directory's entry for it; false on failure.
bool SyncToDisk(const std::filesystem::path& file);

}  // namespace app
