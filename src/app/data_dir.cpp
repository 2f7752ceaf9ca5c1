#include "app/data_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "files/data_file_names.h"
#include "files/scrambler.h"
#include "game/main_menu.h"
#include "pc/dos.h"
#include "runtime/services.h"
#include "runtime/stop.h"
#include "scores/high_scores.h"
#include "video/pcx.h"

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

constexpr std::string_view CopySuffix = ".wyrmbit-copy-";

int CodeOf(const std::error_code& error) {
  // No room for a copy ends as the game's own writes end on a full disk.
  if (error.value() == ENOSPC || error.value() == EDQUOT) return runtime::failure::DiskFull;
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

struct OwnedFd {
  int fd = -1;
  ~OwnedFd() {
    if (fd >= 0) ::close(fd);
  }
};

// Gives from the name to only while no file has it: a hard link fails when to exists. A
// file system without hard links gets a rename after a look (under the lock, no other game
// can make the file meanwhile); the browser's in-memory one says so with EMLINK.
bool TakeFreeName(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return false;
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Copies one file through a temporary name, so that an interrupted copy never leaves a
// half file that later starts would keep; the copy is on the disk before it takes its name,
// and it takes it only if the name is still free.
FillResult CopyMissing(const fs::path& from, const fs::path& to) {
  fs::path temporary = to;
  temporary += std::string(CopySuffix) + std::to_string(::getpid());
  std::error_code error;
  CopyFileBytes(from, temporary, error);
  if (!error && !SyncToDisk(temporary)) error = std::error_code(errno, std::generic_category());
  if (!error && !TakeFreeName(temporary, to)) error = std::error_code(errno, std::generic_category());
  std::error_code ignored;
  fs::remove(temporary, ignored);
  if (!error && !SyncToDisk(to)) error = std::error_code(errno, std::generic_category());
  if (error) return Failure("cannot copy " + from.string() + " to " + to.string(), error);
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
  }
  if (FillResult left = RemoveLeftovers(data.path); !left.error.empty()) return Refused(data.path, std::move(left));
  return data;
}

}  // namespace

bool ListDirectory(const fs::path& directory, std::vector<std::string>& names, std::error_code& error) {
  names.clear();
  error.clear();
  fs::directory_iterator it(directory, error);
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return !error;
}

bool CopyFileBytes(const fs::path& from, const fs::path& to, std::error_code& error) {
  const auto failed = [&] {
    error = std::error_code(errno, std::generic_category());
    return false;
  };
  const OwnedFd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat info {};
  if (in.fd < 0 || ::fstat(in.fd, &info) != 0) return failed();
  // A new file, never one that an earlier run left under the name (nor what it links to).
  if (::unlink(to.c_str()) != 0 && errno != ENOENT) return failed();
  OwnedFd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777)};
  if (out.fd < 0) return failed();
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return failed();
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out.fd, buffer.data() + done, std::size_t(got - done));
      if (put < 0 && errno != EINTR) return failed();
      if (put > 0) done += put;
    }
  }
  return ::close(std::exchange(out.fd, -1)) == 0 || failed();
}

bool SyncToDisk(const fs::path& file) {
  const auto sync = [](const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int cause = errno;
    ::close(fd);
    errno = cause;
    return synced;
  };
  const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
  return sync(file, O_RDONLY) && sync(directory, O_RDONLY | O_DIRECTORY);
}

FillResult FillPlayerDirectory(const fs::path& shipped, const fs::path& player, const DirectoryLister& list) {
  std::vector<std::string> present;
  std::error_code error;
  if (!list(player, present, error)) return Failure("cannot list " + player.string(), error);
  std::vector<std::string> offered;
  if (!list(shipped, offered, error)) return Failure("cannot list " + shipped.string(), error);
  // Everything is found out first: a copy is made only of a file that is surely missing.
  std::vector<std::string> missing;
  for (const std::string& name : offered) {
    const fs::file_status status = fs::status(shipped / name, error);
    if (error) return Failure("cannot read " + (shipped / name).string(), error);
    if (!fs::is_regular_file(status) || HasName(present, name)) continue;
    missing.push_back(name);
  }
  for (const std::string& name : missing) {
    if (FillResult copied = CopyMissing(shipped / name, player / name); !copied.error.empty()) return copied;
  }
  return {};
}

FillResult RemoveLeftovers(const fs::path& directory, const DirectoryLister& list) {
  std::vector<std::string> leftovers = {std::string(scores::NewScoreFileName)};
  for (std::string_view file : game::ScrambledFiles) leftovers.push_back(files::WorkFileName(file));
  std::vector<std::string> names;
  std::error_code error;
  if (!list(directory, names, error)) return Failure("cannot list " + directory.string(), error);
  for (const std::string& name : names) {
    const bool left = std::find(leftovers.begin(), leftovers.end(), name) != leftovers.end() ||
                      name.find(CopySuffix) != std::string::npos;
    if (!left) continue;
    if (!fs::is_regular_file(fs::symlink_status(directory / name, error)) || error) continue;
    fs::remove(directory / name, error);
    if (error) return Failure("cannot remove the leftover " + (directory / name).string(), error);
  }
  return {};
}

std::string UnloadedPictureReport() {
  if (video::PcxError != 1) return {};
  // The game says only "File error!"; opening the picture again tells why it failed.
  const std::string name(video::PcxFileName.View());
  uint16_t handle = 0;
  if (!pc::dos::Open(name, pc::dos::OpenRead, handle)) {
    return runtime::DataFileFailure(pc::dos::GetExtendedError().code, name, "the picture cannot be loaded");
  }
  pc::dos::Close(handle);
  return "wyrmbit: " + (pc::dos::CurrentDirectory() / name).string() +
         ": the picture cannot be loaded: the game cannot read it as a PCX picture";
}

DataDirectory PrepareDataDirectory(const std::optional<std::filesystem::path>& requested) {
  std::error_code error;
  if (requested) {
    const bool directory = fs::is_directory(*requested, error);
    if (error && error != std::errc::no_such_file_or_directory) return Refused(*requested, Failure("cannot look at the data directory " + requested->string(), error));
    if (!directory) {
      return Refused(*requested, {"data directory " + requested->string() + " does not exist",
                                  pc::dos::error::PathNotFound});
    }
    return Claim(*requested);
  }

  fs::path player;
  if (std::string reason = PlayerDirectory(player); !reason.empty()) {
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
  fs::create_directories(player, error);
  if (error || !fs::is_directory(player, error)) {
    return Refused(player, Failure("cannot create " + player.string(), error));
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
