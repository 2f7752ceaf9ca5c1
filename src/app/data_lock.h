// One game at a time in a data directory: the program takes this lock right after it has
// found the directory and holds it until the process ends. It is an advisory lock (flock)
// on the open directory itself, so it leaves no file behind, and a game that was killed
// holds it no longer. Where the file system cannot lock a directory (NFS: flock there is
// emulated with a lock that needs a file open for writing, and without a lock service
// there is none), the lock is taken on the file WYRMBIT.LCK in the directory instead, by
// flock or else by a record lock; where nothing can be locked, the game plays unlocked
// and says so. Only another game that holds the lock refuses a start.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// The file that holds the lock where the directory itself cannot.
inline constexpr const char* LockFileName = "WYRMBIT.LCK";

class DataLock {
 public:
  DataLock() = default;
  DataLock(DataLock&& other) noexcept;
  DataLock& operator=(DataLock&& other) noexcept;
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;
  ~DataLock();

  // Unlocked: nothing could be locked here; error holds the warning to give, and play goes on.
  enum class Outcome { Taken, InUse, Failed, Unlocked };
  // Takes the lock of directory, or says why not (a one-line reason in error).
  Outcome Take(const std::filesystem::path& directory, std::string& error);
  bool Held() const { return fd_ >= 0; }
  // After Failed: the DOS code of the cause (5 access denied, 4 too many open files, ...).
  int FailureCode() const { return failure_code_; }

  // Tests only: the calls that lock, in place of flock(fd, LOCK_EX | LOCK_NB) and of a
  // record lock of the whole file; each returns 0 or -1 with errno. nullptr: the real ones.
  using LockCall = int (*)(int fd);
  static void SetLockCallsForTests(LockCall flock_call, LockCall record_call);

 private:
  void Release();
  Outcome Fail(const std::string& what, int cause, std::string& error);
  int fd_ = -1;
  int failure_code_ = 0;
};

}  // namespace app
