/*
 * Takes and gives up an flock on a directory's own descriptor, with fd_ as the record of it: -1
 * when nothing is held, else the open descriptor that carries the lock. Take stores a descriptor
 * only once flock has succeeded, and begins by releasing the lock held before.
 */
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

DataLock::Outcome DataLock::Fail(const std::string& what, int cause, std::string& error) {
  failure_code_ = pc::dos::CodeOfHostError(cause, pc::dos::error::AccessDenied);
  error = what + ": " + std::strerror(cause) + " (DOS error " + std::to_string(failure_code_) + ")";
  return Outcome::Failed;
}

DataLock::Outcome DataLock::Take(const std::filesystem::path& directory, std::string& error) {
  Release();
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // Kept at once: building the message may change errno.
    const int cause = errno;
    return Fail(directory.string() + ": cannot be opened to lock it", cause, error);
  }
  // LOCK_NB makes a taken lock come back as EWOULDBLOCK; without it the start would wait until the
  // other game ended.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int cause = errno;
    ::close(fd);
    if (cause == EWOULDBLOCK) {
      error = directory.string() + ": another game plays in this data directory; one at a time keeps every score";
      return Outcome::InUse;
    }
    return Fail(directory.string() + ": cannot be locked", cause, error);
  }
  fd_ = fd;
  return Outcome::Taken;
}

}  // namespace app
