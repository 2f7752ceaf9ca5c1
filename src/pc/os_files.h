// The operating system's side of the file layer and of the data directory: the one place
// where POSIX and Windows differ (os_files_posix.cpp, os_files_windows.cpp; the build takes
// the one for its system). Everything above speaks UTF-8 names and errno values: a Windows
// error comes back as its errno counterpart, so that DOS's codes are mapped in one place.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace pc::os_files {

// A path from UTF-8 and back. A narrow path on Windows is read in the ANSI code page, which
// spoils every name outside ASCII ("Jürgen"); these two are the way between them.
inline std::filesystem::path PathOf(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// An open file of the host, closed when its owner goes.
class File {
 public:
  File() = default;
  explicit File(std::intptr_t native) : native_(native) {}
  File(File&& other) noexcept : native_(std::exchange(other.native_, -1)) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Close();
      native_ = std::exchange(other.native_, -1);
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }
  bool valid() const { return native_ != -1; }
  std::intptr_t native() const { return native_; }
  // 0, or the errno value of a close that lost data on the way.
  int Close();

 private:
  std::intptr_t native_ = -1;
};

struct Info {
  std::uint64_t device = 0;  // device and inode (volume and file index): the file's identity
  std::uint64_t inode = 0;
  bool regular = false;
  bool directory = false;
  bool writable = true;      // the owner may write it (not the read-only attribute)
  std::uint64_t size = 0;
  std::int64_t modified_s = 0;  // seconds since 1970
};

enum class Access { Read, Write, ReadWrite };
// Open what is there; only a new file; empty what is there; a new file or what is there
// emptied (Anew follows a link, as writing to a name the player gave does elsewhere).
enum class Creation { Existing, New, Truncate, Anew };

// Each returns 0 or an errno value.
// Opening never waits: a FIFO opens at once (and is then found not to be a regular file).
int Open(const std::filesystem::path& path, Access access, Creation creation, File& file);
int Stat(const std::filesystem::path& path, Info& info);
// The entry itself: a link is not followed (and is no regular file).
int LinkStat(const std::filesystem::path& path, Info& info);  // follows a link
int Stat(const File& file, Info& info);
int ReadAt(const File& file, std::span<std::uint8_t> buffer, std::uint64_t offset, std::size_t& done);
// ENOSPC or EFBIG when the disk is full (done then says what was written).
int WriteAt(const File& file, std::span<const std::uint8_t> buffer, std::uint64_t offset, std::size_t& done);
int Truncate(const File& file, std::uint64_t size);
// To the disk. A file system that cannot flush keeps nothing back to lose: no error.
int Flush(const File& file);
int FlushPath(const std::filesystem::path& path);
int FlushDirectory(const std::filesystem::path& directory);
int SetReadOnly(const std::filesystem::path& path, bool read_only);
int SetReadOnly(const File& file);
int SetModified(const File& file, std::int64_t seconds);
// Puts from in to's place in one step, replacing what is there (written through to the disk
// where the system can say so).
int Rename(const std::filesystem::path& from, const std::filesystem::path& to);
// Gives from the name to only while no file has it (EEXIST otherwise).
int TakeFreeName(const std::filesystem::path& from, const std::filesystem::path& to);
int Remove(const std::filesystem::path& path);
// A fresh directory of a unique name beginning with prefix, inside parent.
int MakeUniqueDirectory(const std::filesystem::path& parent, std::string_view prefix, std::filesystem::path& made);
bool LocalTime(std::time_t seconds, std::tm& local);
unsigned ProcessId();

// One game at a time per directory: a lock on the open directory that a killed process no
// longer holds, and that leaves nothing behind.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(DirectoryLock&& other) noexcept : native_(std::exchange(other.native_, -1)) {}
  DirectoryLock& operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
      Release();
      native_ = std::exchange(other.native_, -1);
    }
    return *this;
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock() { Release(); }
  // 0 when taken; EWOULDBLOCK when another process holds it; ENOLCK when nothing here can be
  // locked (a file system without locks), so that a game may play unlocked; another errno
  // value when the directory cannot be opened. Where the directory itself cannot be locked
  // (NFS emulates flock with a lock that needs a file open for writing), the file
  // fallback_name in it is locked instead.
  int Take(const std::filesystem::path& directory, std::string_view fallback_name);
  bool Held() const { return native_ != -1; }
  void Release();

 private:
  std::intptr_t native_ = -1;
};

// Tests only, on POSIX systems: the calls that lock, in place of flock(fd, LOCK_EX | LOCK_NB)
// and of a record lock of the whole file; each returns 0 or -1 with errno. nullptr: the real
// ones. Windows' lock is a sharing mode and takes no such call.
using LockCall = int (*)(int fd);
void SetLockCallsForTests(LockCall flock_call, LockCall record_call);

// The name as the directory holds it: on a file system that ignores case (Windows'), the
// entry found for "scores.dat" may be spelled "SCORES.DAT". path must exist.
std::filesystem::path StoredName(const std::filesystem::path& path);

// The directory of the running program; empty when it cannot be found.
std::filesystem::path ExecutableDirectory();
// The player's own data directory, where a start without --data plays; or a one-line
// reason why there is none.
std::string PlayerDirectory(std::filesystem::path& directory);

}  // namespace pc::os_files
