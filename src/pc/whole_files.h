// Whole files through os_files, for the program around the game: its settings, recordings,
// dumps and the page's files. The standard library's file streams would do as much, but
// they bring the locale machinery along, which was half of the page's code to download,
// and in the page they read a file a byte at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/os_files.h"

namespace pc::os_files {

// Each returns 0 or an errno value. A read leaves the file's bytes in bytes.
int ReadWholeFile(const std::filesystem::path& path, std::string& bytes);
int ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);
// The file made, or emptied, then written and closed (a close that lost data fails).
int WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
int WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
// A file of the program's own, under a name it chose, in a directory others may write to:
// what is under the name goes first (the name itself, never what a link there names), and
// the file is made new, so a link planted there cannot take the bytes elsewhere.
int ReplaceWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
int ReplaceWholeFile(const std::filesystem::path& path, std::string_view bytes);

// A stream of the C library to its end (standard input, in the mode it was opened in): 0,
// or EIO when it failed before the end.
int ReadWholeStream(std::FILE* stream, std::string& bytes);
// text to a stream of the C library (the terminal), flushed at once.
void WriteToStream(std::FILE* stream, std::string_view text);

// A file made anew and written at its end a piece at a time, each piece in the file when
// Append returns (a recording that a kill cuts short keeps what came before).
class Appender {
 public:
  int Open(const std::filesystem::path& path);
  int Append(std::string_view bytes);
  bool valid() const { return file_.valid(); }
  const File& file() const { return file_; }

 private:
  File file_;
  std::uint64_t end_ = 0;
};

}  // namespace pc::os_files
