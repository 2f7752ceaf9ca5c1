// The C library's files for image's writers, which use nothing of the program's own file
// layer (and no file streams, which bring the locale machinery along).
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace image {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A path's own characters on every system: a narrow name on Windows is read in the ANSI
// code page, so there the wide name is given.
inline std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  const std::string narrow(mode);
  return ::_wfopen(path.c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace image
