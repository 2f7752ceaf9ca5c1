#include "app/data_dir.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "files/data_file_names.h"
#include "files/data_forms.h"
#include "files/scrambler.h"
#include "game/main_menu.h"
#include "pc/dos.h"
#include "pc/os_files.h"
#include "runtime/services.h"
#include "runtime/stop.h"
#include "scores/high_scores.h"
#include "video/pcx.h"

namespace app {

namespace {

namespace fs = std::filesystem;
namespace os = pc::os_files;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

constexpr std::string_view CopySuffix = ".wyrmbit-copy-";

int CodeOf(const std::error_code& error) {
  // No room for a copy ends as the game's own writes end on a full disk.
  if (error.value() == ENOSPC || error.value() == EFBIG) return runtime::failure::DiskFull;
  return pc::dos::CodeOfHostError(error.value(), pc::dos::error::ReadFault);
}

FillResult Failure(const std::string& what, const std::error_code& error) {
  return {what + ": " + error.message() + " (DOS error " + std::to_string(CodeOf(error)) + ")", CodeOf(error)};
}

bool HasName(const std::vector<std::string>& names, const std::string& name) {
  const std::string wanted = Lower(name);
  // The game finds its files ignoring case, so a player's "scores.dat" is the same file as
  // our "SCORES.DAT" and must not be shadowed by a fresh copy.
  return std::any_of(names.begin(), names.end(), [&](const std::string& have) { return Lower(have) == wanted; });
}

// The data shipped with the program: beside it in the build tree, or where an install
// (the package's /usr/games and /usr/share/games/wyrmbit among them) puts it, relative to
// the program so that any prefix works.
fs::path ShippedData(std::string& looked) {
  fs::path dir = os::ExecutableDirectory();
  if (dir.empty()) return {};
  const std::array<fs::path, 2> candidates{dir / "data",
                                           (dir / ".." / "share" / "games" / "wyrmbit").lexically_normal()};
  for (const auto& candidate : candidates) {
    if (!looked.empty()) looked += " and ";
    looked += os::Utf8Of(candidate);
    std::error_code error;
    if (fs::is_regular_file(candidate / "SCENES.DAT", error)) return candidate;
  }
  return {};
}

DataDirectory Refused(fs::path path, FillResult failure) {
  DataDirectory data;
  data.path = std::move(path);
  data.error = std::move(failure.error);
  data.failure_code = failure.failure_code;
  return data;
}

// The lock of the directory this process plays in, held until the process ends.
DataLock processLock;

// The lock first, then the leftovers: only the game that holds the lock may take another
// run's work files for leftovers.
DataDirectory Claim(fs::path path) {
  DataDirectory data;
  data.path = std::move(path);
  std::string error;
  switch (processLock.Take(data.path, error)) {
    case DataLock::Outcome::Taken: break;
    case DataLock::Outcome::InUse: return Refused(data.path, {error, ExitDataInUse});
    case DataLock::Outcome::Failed: return Refused(data.path, {error, processLock.FailureCode()});
    case DataLock::Outcome::Unlocked: data.warnings.push_back(error); break;
  }
  if (FillResult left = RemoveLeftovers(data.path); !left.error.empty()) return Refused(data.path, std::move(left));
  for (std::string& warning : DataDirectoryWarnings(data.path)) data.warnings.push_back(std::move(warning));
  return data;
}

}  // namespace

bool ListDirectory(const fs::path& directory, std::vector<std::string>& names, std::error_code& error) {
  names.clear();
  error.clear();
  fs::directory_iterator it(directory, error);
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    names.push_back(os::Utf8Of(it->path().filename()));
  }
  return !error;
}

bool CopyFileBytes(const fs::path& from, const fs::path& to, std::error_code& error) {
  const auto failed = [&](int cause) {
    error = std::error_code(cause, std::generic_category());
    return false;
  };
  os::File in;
  os::Info info;
  if (const int cause = os::Open(from, os::Access::Read, os::Creation::Existing, in); cause != 0) return failed(cause);
  if (const int cause = os::Stat(in, info); cause != 0) return failed(cause);
  // A new file, never one that an earlier run left under the name (nor what it links to).
  if (const int cause = os::Remove(to); cause != 0 && cause != ENOENT) return failed(cause);
  os::File out;
  if (const int cause = os::Open(to, os::Access::Write, os::Creation::New, out); cause != 0) return failed(cause);
  std::array<std::uint8_t, 65536> buffer{};
  for (std::uint64_t offset = 0;;) {
    std::size_t got = 0;
    if (const int cause = os::ReadAt(in, buffer, offset, got); cause != 0) return failed(cause);
    if (got == 0) break;
    std::size_t put = 0;
    if (const int cause = os::WriteAt(out, std::span(buffer).first(got), offset, put); cause != 0) return failed(cause);
    offset += got;
  }
  if (const int cause = out.Close(); cause != 0) return failed(cause);
  // The shipped file's read-only mark goes with it, as the copy's mode did.
  if (!info.writable) {
    if (const int cause = os::SetReadOnly(to, true); cause != 0) return failed(cause);
  }
  return true;
}

bool SyncToDisk(const fs::path& file) {
  const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
  int cause = os::FlushPath(file);
  if (cause == 0) cause = os::FlushDirectory(directory);
  errno = cause;
  return cause == 0;
}

// The temporary name is taken only if the file's name is still free.
FillResult CopyMissing(const fs::path& from, const fs::path& to) {
  fs::path temporary = to;
  temporary += std::string(CopySuffix) + std::to_string(os::ProcessId());
  std::error_code error;
  CopyFileBytes(from, temporary, error);
  if (!error && !SyncToDisk(temporary)) error = std::error_code(errno, std::generic_category());
  if (!error) {
    if (const int taken = os::TakeFreeName(temporary, to); taken != 0) error = std::error_code(taken, std::generic_category());
  }
  std::error_code ignored;
  fs::remove(temporary, ignored);
  if (!error && !SyncToDisk(to)) error = std::error_code(errno, std::generic_category());
  if (error) return Failure("cannot copy " + os::Utf8Of(from) + " to " + os::Utf8Of(to), error);
  return {};
}

FillResult CopyMissingOnce(const fs::path& from, const fs::path& to) {
  std::error_code error;
  if (!CopyFileBytes(from, to, error)) return Failure("cannot copy " + os::Utf8Of(from) + " to " + os::Utf8Of(to), error);
  return {};
}

FillResult FillPlayerDirectory(const fs::path& shipped, const fs::path& player, const DirectoryLister& list,
                               MissingFileCopier copy) {
  std::vector<std::string> present;
  std::error_code error;
  if (!list(player, present, error)) return Failure("cannot list " + os::Utf8Of(player), error);
  std::vector<std::string> offered;
  if (!list(shipped, offered, error)) return Failure("cannot list " + os::Utf8Of(shipped), error);
  // Everything is found out first: a copy is made only of a file that is surely missing.
  std::vector<std::string> missing;
  for (const std::string& name : offered) {
    const fs::file_status status = fs::status(shipped / name, error);
    if (error) return Failure("cannot read " + os::Utf8Of(shipped / name), error);
    if (!fs::is_regular_file(status) || HasName(present, name)) continue;
    missing.push_back(name);
  }
  for (const std::string& name : missing) {
    if (FillResult copied = copy(shipped / os::PathOf(name), player / os::PathOf(name)); !copied.error.empty())
      return copied;
  }
  return {};
}

FillResult RemoveLeftovers(const fs::path& directory, const DirectoryLister& list) {
  std::vector<std::string> leftovers = {std::string(scores::NewScoreFileName)};
  for (std::string_view file : game::ScrambledFiles) leftovers.push_back(files::WorkFileName(file));
  leftovers.push_back(files::WorkFileName(files::FormsFileName));
  std::vector<std::string> names;
  std::error_code error;
  if (!list(directory, names, error)) return Failure("cannot list " + os::Utf8Of(directory), error);
  for (const std::string& utf8 : names) {
    const fs::path name = os::PathOf(utf8);
    const bool left = std::find(leftovers.begin(), leftovers.end(), utf8) != leftovers.end() ||
                      utf8.find(CopySuffix) != std::string::npos;
    if (!left) continue;
    // A link under a work file's name goes too (itself, never what it names): the game
    // creates its work files afresh and never through a link.
    const fs::file_status status = fs::symlink_status(directory / name, error);
    if (error || !(fs::is_regular_file(status) || fs::is_symlink(status))) continue;
    fs::remove(directory / name, error);
    if (error) return Failure("cannot remove the leftover " + os::Utf8Of(directory / name), error);
  }
  return {};
}

namespace {

// Whether a new file can be made in the directory, found by making one: permission bits
// say little (root writes anyway, a read-only mount refuses all). The probe's name is one
// the leftovers' removal knows.
int CannotCreateIn(const fs::path& directory) {
  const fs::path probe = directory / (std::string(CopySuffix) + "probe-" + std::to_string(os::ProcessId()));
  os::File file;
  if (const int cause = os::Open(probe, os::Access::Write, os::Creation::New, file); cause != 0) return cause;
  file.Close();
  os::Remove(probe);
  return 0;
}

std::string KindOfNonFile(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::directory: return "a directory";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::character:
    case fs::file_type::block: return "a device";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::not_found: return "a link to nothing";
    default: return "not a file";
  }
}

}  // namespace

std::vector<std::string> DataDirectoryWarnings(const fs::path& directory) {
  std::vector<std::string> warnings;
  if (const int cause = CannotCreateIn(directory); cause != 0) {
    warnings.push_back(os::Utf8Of(directory) + ": the data directory cannot be written (" + std::strerror(cause) +
                       "): no score can be saved there");
  }
  std::vector<std::string> names;
  std::error_code error;
  ListDirectory(directory, names, error);
  for (const std::string& name : names) {
    const std::string lower = Lower(name);
    if (lower == Lower(std::string(files::ScoreFileName))) {
      // The read-only attribute: the game never replaces such a file.
      if (os::Info info; os::Stat(directory / os::PathOf(name), info) == 0 && info.regular && !info.writable) {
        warnings.push_back(os::Utf8Of(directory / os::PathOf(name)) + ": read-only: no score can be saved in it");
      }
    } else if (lower == Lower(std::string(files::SceneListFileName))) {
      const fs::file_status status = fs::status(directory / os::PathOf(name), error);
      if (!fs::is_regular_file(status)) {
        warnings.push_back(os::Utf8Of(directory / os::PathOf(name)) + ": " + KindOfNonFile(status) +
                           ", not a file: the scene menu cannot read it");
      }
    }
  }
  return warnings;
}

std::string UnloadedPictureReport() {
  if (video::PcxError != 1) return {};
  // The game says only "File error!"; the loader kept why its open failed, if it did.
  const std::string name(video::PcxFileName.View());
  if (video::PcxOpenFailure != 0) {
    return runtime::DataFileFailure(video::PcxOpenFailure, name, "the picture cannot be loaded");
  }
  return "wyrmbit: " + os::Utf8Of(pc::dos::CurrentDirectory() / os::PathOf(name)) +
         ": the picture cannot be loaded: the game cannot read it as a PCX picture";
}

DataDirectory PrepareDataDirectory(const std::optional<std::filesystem::path>& requested) {
  std::error_code error;
  if (requested) {
    const bool directory = fs::is_directory(*requested, error);
    if (error && error != std::errc::no_such_file_or_directory) return Refused(*requested, Failure("cannot look at the data directory " + requested->string(), error));
    if (!directory) {
      return Refused(*requested, {"data directory " + os::Utf8Of(*requested) + " does not exist",
                                  pc::dos::error::PathNotFound});
    }
    return Claim(*requested);
  }

  fs::path player;
  if (std::string reason = os::PlayerDirectory(player); !reason.empty()) {
    return Refused({}, {reason, pc::dos::error::FileNotFound});
  }
  std::string looked;
  fs::path shipped = ShippedData(looked);
  if (shipped.empty()) {
    // A player directory filled before still plays without the shipped data.
    std::vector<std::string> names;
    if (ListDirectory(player, names, error) && HasName(names, std::string(files::SceneListFileName))) {
      return Claim(player);
    }
    return Refused(player, {"the game's data was not found (looked in " + looked +
                                "): give a data directory with --data DIR",
                            pc::dos::error::FileNotFound});
  }
  // A link to a directory that is not there (a disk not mounted) is said to be one: making
  // the directory would only meet the link's own name.
  if (fs::is_symlink(fs::symlink_status(player, error)) && !fs::exists(player, error)) {
    const fs::path target = fs::read_symlink(player, error);
    return Refused(player, {"cannot create " + os::Utf8Of(player) + ": a link to nothing (" + os::Utf8Of(target) + ")",
                            pc::dos::error::PathNotFound});
  }
  fs::create_directories(player, error);
  if (error || !fs::is_directory(player, error)) {
    return Refused(player, Failure("cannot create " + os::Utf8Of(player), error));
  }
  DataDirectory data = Claim(player);
  if (!data.error.empty()) return data;
  // Only what is missing is copied: the player's scores and added scenes stay as they are.
  if (FillResult filled = FillPlayerDirectory(shipped, player); !filled.error.empty()) {
    return Refused(player, std::move(filled));
  }
  return data;
}

fs::path ShippedDataDirectory() {
  std::string looked;
  return ShippedData(looked);
}

}  // namespace app
