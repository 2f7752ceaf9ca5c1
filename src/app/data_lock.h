// One game at a time in a data directory: the program takes this lock right after it has
// found the directory and holds it until the process ends. It is a lock on the open
// directory itself (pc/os_files.h), so it leaves no file behind, and a game that was
// killed holds it no longer.
#pragma once

#include <filesystem>
#include <string>

#include "pc/os_files.h"

namespace app {

// Exit code of a start that finds another game playing in its data directory.
inline constexpr int ExitDataInUse = 75;

class DataLock {
 public:
  enum class Outcome { Taken, InUse, Failed };
  // Takes the lock of directory, or says why not (a one-line reason in error).
  Outcome Take(const std::filesystem::path& directory, std::string& error);
  bool Held() const { return lock_.Held(); }
  // After Failed: the DOS code of the cause (5 access denied, 4 too many open files, ...).
  int FailureCode() const { return failure_code_; }

 private:
  Outcome Fail(const std::string& what, int cause, std::string& error);
  pc::os_files::DirectoryLock lock_;
  int failure_code_ = 0;
};

}  // namespace app
