#include "app/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "pc/dos.h"

namespace app {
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

DataLock::LockCall flock_call = RealFlock;
DataLock::LockCall record_call = RealRecordLock;

// Retried over a signal; the errno of the last try.
int Lock(DataLock::LockCall call, int fd) {
  int result = 0;
  do result = call(fd);
  while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

bool HeldByAnother(int cause) { return cause == EWOULDBLOCK || cause == EAGAIN || cause == EACCES; }

}  // namespace

DataLock::DataLock(DataLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataLock& DataLock::operator=(DataLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DataLock::~DataLock() { Release(); }

void DataLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void DataLock::SetLockCallsForTests(LockCall flock_replacement, LockCall record_replacement) {
  flock_call = flock_replacement != nullptr ? flock_replacement : RealFlock;
  record_call = record_replacement != nullptr ? record_replacement : RealRecordLock;
}

DataLock::Outcome DataLock::Fail(const std::string& what, int cause, std::string& error) {
  failure_code_ = pc::dos::CodeOfHostError(cause, pc::dos::error::AccessDenied);
  error = what + ": " + std::strerror(cause) + " (DOS error " + std::to_string(failure_code_) + ")";
  return Outcome::Failed;
}

DataLock::Outcome DataLock::Take(const std::filesystem::path& directory, std::string& error) {
  Release();
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int cause = errno;
    return Fail(directory.string() + ": cannot be opened to lock it", cause, error);
  }
  const std::string in_use = directory.string() + ": another game plays in this data directory; one at a time keeps every score";
  int cause = Lock(flock_call, fd);
  if (cause == 0) {
    fd_ = fd;
    return Outcome::Taken;
  }
  ::close(fd);
  if (cause == EWOULDBLOCK) {
    error = in_use;
    return Outcome::InUse;
  }
  // The directory cannot be locked here: the lock file, open for writing, can be.
  const std::filesystem::path lock_file = directory / LockFileName;
  const int file = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (file >= 0) {
    for (const LockCall call : {flock_call, record_call}) {
      cause = Lock(call, file);
      if (cause == 0) {
        fd_ = file;
        return Outcome::Taken;
      }
      if (HeldByAnother(cause)) {
        ::close(file);
        error = in_use;
        return Outcome::InUse;
      }
    }
    ::close(file);
  } else {
    cause = errno;
  }
  error = directory.string() + ": cannot be locked (" + std::strerror(cause) +
          "): the game plays, but a second game started here meanwhile could lose a score";
  return Outcome::Unlocked;
}

}  // namespace app
