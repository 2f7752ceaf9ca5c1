// The file calls on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "pc/os_files.h"

namespace pc::os_files {
namespace fs = std::filesystem;
namespace {

int Fd(const File& file) { return int(file.native()); }

int Errno() { return errno; }

void Fill(const struct stat& st, Info& info) {
  info.device = std::uint64_t(st.st_dev);
  info.inode = std::uint64_t(st.st_ino);
  info.regular = S_ISREG(st.st_mode);
  info.directory = S_ISDIR(st.st_mode);
  info.writable = (st.st_mode & S_IWUSR) != 0;
  info.size = std::uint64_t(st.st_size);
  info.modified_s = std::int64_t(st.st_mtime);
}

#ifndef __EMSCRIPTEN__
int FlushOpened(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Errno();
  // A file system that cannot sync (EINVAL) keeps nothing back to lose.
  const int result = ::fsync(fd) == 0 || errno == EINVAL ? 0 : Errno();
  ::close(fd);
  return result;
}
#endif

}  // namespace

int File::Close() {
  if (native_ == -1) return 0;
  const int result = ::close(int(std::exchange(native_, -1))) == 0 ? 0 : Errno();
  return result;
}

int Open(const fs::path& path, Access access, Creation creation, File& file) {
  int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  // A file made or emptied is the entry of its own name, never what a link there points to.
  if (creation == Creation::New) flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
  if (creation == Creation::Truncate) flags |= O_TRUNC | O_NOFOLLOW;
  if (creation == Creation::Anew) flags |= O_CREAT | O_TRUNC;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return Errno();
  File opened(fd);
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return EACCES;
  file = std::move(opened);
  return 0;
}

int Stat(const fs::path& path, Info& info) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Errno();
  Fill(st, info);
  return 0;
}

int LinkStat(const fs::path& path, Info& info) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Errno();
  Fill(st, info);
  return 0;
}

int Stat(const File& file, Info& info) {
  struct stat st {};
  if (::fstat(Fd(file), &st) != 0) return Errno();
  Fill(st, info);
  return 0;
}

int ReadAt(const File& file, std::span<std::uint8_t> buffer, std::uint64_t offset, std::size_t& done) {
  done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::pread(Fd(file), buffer.data() + done, buffer.size() - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno();
    }
    if (n == 0) break;
    done += std::size_t(n);
  }
  return 0;
}

int WriteAt(const File& file, std::span<const std::uint8_t> buffer, std::uint64_t offset, std::size_t& done) {
  done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::pwrite(Fd(file), buffer.data() + done, buffer.size() - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno();
    }
    if (n == 0) return ENOSPC;
    done += std::size_t(n);
  }
  return 0;
}

int Truncate(const File& file, std::uint64_t size) { return ::ftruncate(Fd(file), off_t(size)) == 0 ? 0 : Errno(); }

int Flush(const File& file) { return ::fsync(Fd(file)) == 0 || errno == EINVAL ? 0 : Errno(); }

#ifdef __EMSCRIPTEN__
// The page's files are in memory until the page saves them to IndexedDB: there is no disk
// to reach, and each open here would cost a start the page's file-system lookups.
int FlushPath(const fs::path&) { return 0; }
int FlushDirectory(const fs::path&) { return 0; }
#else
int FlushPath(const fs::path& path) { return FlushOpened(path, O_RDONLY); }

int FlushDirectory(const fs::path& directory) { return FlushOpened(directory, O_RDONLY | O_DIRECTORY); }
#endif

int SetReadOnly(const fs::path& path, bool read_only) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Errno();
  mode_t mode = st.st_mode & 07777;
  mode = read_only ? mode_t(mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : mode_t(mode | S_IWUSR);
  return ::chmod(path.c_str(), mode) == 0 ? 0 : Errno();
}

int SetReadOnly(const File& file) { return ::fchmod(Fd(file), 0444) == 0 ? 0 : Errno(); }

int SetModified(const File& file, std::int64_t seconds) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(seconds), 0}};
  return ::futimens(Fd(file), times) == 0 ? 0 : Errno();
}

int Rename(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : Errno();
}

// A hard link fails when to exists. A file system without hard links gets a rename after a
// look (under the directory's lock, no other game can make the file meanwhile); the
// browser's in-memory one says so with EMLINK.
int TakeFreeName(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return 0;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return Errno();
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  return Rename(from, to);
}

int Remove(const fs::path& path) { return ::unlink(path.c_str()) == 0 ? 0 : Errno(); }

int MakeUniqueDirectory(const fs::path& parent, std::string_view prefix, fs::path& made) {
  std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return Errno();
  made = pattern;
  return 0;
}

bool LocalTime(std::time_t seconds, std::tm& local) { return ::localtime_r(&seconds, &local) != nullptr; }

unsigned ProcessId() { return unsigned(::getpid()); }

void DirectoryLock::Release() {
  if (native_ != -1) ::close(int(native_));
  native_ = -1;
}

namespace {

int RealFlock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB); }

// A lock of the whole file that belongs to the open file, as flock's does, so that a second
// open in the same process conflicts with it too; where the system lacks that kind, a
// process's own record lock.
int RealRecordLock(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
  return ::fcntl(fd, F_OFD_SETLK, &whole);
#else
  return ::fcntl(fd, F_SETLK, &whole);
#endif
}

LockCall flock_call = RealFlock;
LockCall record_call = RealRecordLock;

// Retried over a signal; the errno of the last try.
int Lock(LockCall call, int fd) {
  int result = 0;
  do result = call(fd);
  while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

bool HeldByAnother(int cause) { return cause == EWOULDBLOCK || cause == EAGAIN || cause == EACCES; }

}  // namespace

void SetLockCallsForTests(LockCall flock_replacement, LockCall record_replacement) {
  flock_call = flock_replacement != nullptr ? flock_replacement : RealFlock;
  record_call = record_replacement != nullptr ? record_replacement : RealRecordLock;
}

// An advisory lock (flock) on the open directory itself; else on the fallback file.
int DirectoryLock::Take(const fs::path& directory, std::string_view fallback_name) {
  Release();
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Errno();
  int cause = Lock(flock_call, fd);
  if (cause == 0) {
    native_ = fd;
    return 0;
  }
  ::close(fd);
  if (cause == EWOULDBLOCK) return EWOULDBLOCK;
  const int file = ::open((directory / fallback_name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (file < 0) return ENOLCK;
  for (const LockCall call : {flock_call, record_call}) {
    cause = Lock(call, file);
    if (cause == 0) {
      native_ = file;
      return 0;
    }
    if (HeldByAnother(cause)) {
      ::close(file);
      return EWOULDBLOCK;
    }
  }
  ::close(file);
  return ENOLCK;
}

fs::path StoredName(const fs::path& path) { return path; }

fs::path ExecutableDirectory() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path();
}

std::string PlayerDirectory(fs::path& directory) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
  if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) {
    directory = fs::path(xdg) / "wyrmbit";
    return {};
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    directory = fs::path(home) / ".local" / "share" / "wyrmbit";
    return {};
  }
  return "neither XDG_DATA_HOME nor HOME is set: give a data directory with --data DIR";
}

}  // namespace pc::os_files
