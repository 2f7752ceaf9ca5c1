// One game at a time in a data directory: the program takes this lock right after it has
// found the directory and holds it until the process ends. It is a lock on the open
// directory itself (pc/os_files.h), so it leaves no file behind, and a game that was killed
// holds it no longer. Where the file system cannot lock a directory (NFS), the lock is
// taken on the file WYRMBIT.LCK in the directory instead; where nothing can be locked, the
// game plays unlocked and says so. Only another game that holds the lock refuses a start.
#pragma once

#include <filesystem>
#include <string>

#include "pc/os_files.h"

namespace app {

// Exit code of a start that finds another game playing in its data directory.
inline constexpr int ExitDataInUse = 75;

// The file that holds the lock where the directory itself cannot.
inline constexpr const char* LockFileName = "WYRMBIT.LCK";

class DataLock {
 public:
  // Unlocked: nothing could be locked here; error holds the warning to give, and play goes on.
  enum class Outcome { Taken, InUse, Failed, Unlocked };
  // Takes the lock of directory, or says why not (a one-line reason in error).
  Outcome Take(const std::filesystem::path& directory, std::string& error);
  bool Held() const { return lock_.Held(); }
  // After Failed: the DOS code of the cause (5 access denied, 4 too many open files, ...).
  int FailureCode() const { return failure_code_; }

  // Tests only: see pc::os_files::SetLockCallsForTests.
  static void SetLockCallsForTests(pc::os_files::LockCall flock_call, pc::os_files::LockCall record_call) {
    pc::os_files::SetLockCallsForTests(flock_call, record_call);
  }

 private:
  Outcome Fail(const std::string& what, int cause, std::string& error);
  pc::os_files::DirectoryLock lock_;
  int failure_code_ = 0;
};

}  // namespace app
