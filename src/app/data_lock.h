// One game at a time in a data directory: the program takes this lock right after it has
// found the directory and holds it until the process ends. It is an advisory lock (flock)
// on the open directory itself, so it leaves no file behind, and a game that was killed
// holds it no longer.
#pragma once

#include <filesystem>
#include <string>

namespace app {

class DataLock {
 public:
  DataLock() = default;
  DataLock(DataLock&& other) noexcept;
  DataLock& operator=(DataLock&& other) noexcept;
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;
  ~DataLock();

  enum class Outcome { Taken, InUse, Failed };
  // Takes the lock of directory, or says why not (a one-line reason in error).
  Outcome Take(const std::filesystem::path& directory, std::string& error);
  bool Held() const { return fd_ >= 0; }
  // After Failed: the DOS code of the cause (5 access denied, 4 too many open files, ...).
  int FailureCode() const { return failure_code_; }

 private:
  void Release();
  Outcome Fail(const std::string& what, int cause, std::string& error);
  int fd_ = -1;
  int failure_code_ = 0;
};

}  // namespace app
